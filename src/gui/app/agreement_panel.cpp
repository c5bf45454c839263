/*
 * Builds the agreement view that the first-run and About windows both embed: a bold, wrapping
 * heading above a read-only plain-text box that holds the agreement. The outer margins are zero,
 * so the window that hosts it sets the spacing.
 */
#include "gui/app/agreement_panel.h"

#include "gui/app/agreement_text.h"
#include "gui/common/accessible_windows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvane::gui {

AgreementPanel::AgreementPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AgreementPanel"));

    auto* heading = new QLabel(agreementHeading(), this);
    heading->setObjectName(QStringLiteral("agreementheading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setWordWrap(true);

    setAccessibleName(QStringLiteral("Agreement"));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("agreementtext"));
    text->setAccessibleName(QStringLiteral("Licence agreement"));
    // This call is handed the box's accessible name, so it must come after setAccessibleName has
    // given the box one.
    nameScrollBars(*text, text->accessibleName());
    text->setPlainText(agreementText());
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    // Stretch factor 1 gives the text box all the height the heading does not use.
    layout->addWidget(text, 1);
}

} // namespace orvane::gui
