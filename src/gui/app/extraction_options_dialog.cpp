/*
 * Shows the five reading options of an extraction as check boxes. The constructor ticks each box
 * from the ReadingOptions it is given, and options() reads the ticks back into a new
 * ReadingOptions. The caller builds the dialog, runs it, and reads options() only when the dialog
 * was accepted; after Cancel the caller's own values stand unchanged. OK and Cancel end the dialog
 * through QDialog's accept and reject. The boxes stay in a fixed order in the layout, and the
 * first one gets the focus.
 */
#include "gui/app/extraction_options_dialog.h"

#include "gui/app/layout_font.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::gui {

ExtractionOptionsDialog::ExtractionOptionsDialog(const ReadingOptions& options, QWidget* parent)
    : QDialog(parent), m_subfolders(new QCheckBox(QStringLiteral("Include subfolders"), this)),
      m_documents(new QCheckBox(QStringLiteral("Read inside documents and archives"), this)),
      m_decode(new QCheckBox(QStringLiteral("Decode encoded text"), this)),
      m_skipUnreadable(new QCheckBox(QStringLiteral("Skip files that cannot be read"), this)),
      m_strict(new QCheckBox(QStringLiteral("Keep only well-formed addresses"), this)) {
    setFont(layoutFont());
    setObjectName(QStringLiteral("ExtractionOptions"));
    setWindowTitle(QStringLiteral("Extraction options"));

    auto* intro = new QLabel(QStringLiteral("What an extraction reads besides the plain bytes of the "
                                            "chosen files, and what it keeps. Every option is off at "
                                            "first."),
                             this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);

    // The object names let code find each box by name (findChild) regardless of its caption, so
    // renaming one breaks those lookups.
    m_subfolders->setObjectName(QStringLiteral("includesubfolders"));
    m_subfolders->setToolTip(QStringLiteral("Directory mode: each folder's files, then its subfolders"));
    m_documents->setObjectName(QStringLiteral("readdocuments"));
    m_documents->setToolTip(QStringLiteral("The text inside office documents, PDF files and zip, tar, "
                                           "gzip, bzip2 and xz archives"));
    m_decode->setObjectName(QStringLiteral("decodetext"));
    m_decode->setToolTip(QStringLiteral("UTF-16, quoted-printable and base64 mail, HTML and percent "
                                        "references, \"name [at] example [dot] com\""));
    m_skipUnreadable->setObjectName(QStringLiteral("skipunreadable"));
    m_skipUnreadable->setToolTip(
        QStringLiteral("Skip a file that cannot be read instead of stopping; the skipped files are listed"));

    m_strict->setObjectName(QStringLiteral("wellformedonly"));
    m_strict->setToolTip(
        QStringLiteral("Keep an address only when it is well formed and its domain ends in a "
                       "real top-level domain (long ones such as .museum included); leave out "
                       "file names such as logo@2x.png and addresses cut out of a longer "
                       "word. What was left out can be saved at the end"));

    // Each box mirrors exactly one field of the options passed in.
    m_subfolders->setChecked(options.includeSubfolders);
    m_documents->setChecked(options.readDocuments);
    m_decode->setChecked(options.decodeText);
    m_skipUnreadable->setChecked(options.skipUnreadable);
    m_strict->setChecked(options.strictCheck);

    // The button box creates OK and Cancel in the platform's order and with its captions; object
    // names can only be given to them after they exist.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setAccessibleName(QStringLiteral("Confirm or cancel"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okbutton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelbutton"));
    // accept and reject hide the dialog and end exec() with Accepted or Rejected; Escape also goes
    // to reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    for (QCheckBox* box : {m_subfolders, m_documents, m_decode, m_skipUnreadable, m_strict}) {
        layout->addWidget(box);
    }
    // The stretch absorbs any extra height when the dialog is enlarged, keeping the boxes at the
    // top and the buttons at the bottom.
    layout->addStretch(1);
    layout->addWidget(buttons);
    m_subfolders->setFocus();
}

ReadingOptions ExtractionOptionsDialog::options() const {
    // This starts from a default ReadingOptions, so any field besides the five set below comes
    // back at its default, not at the value the dialog was given.
    ReadingOptions options;
    options.includeSubfolders = m_subfolders->isChecked();
    options.readDocuments = m_documents->isChecked();
    options.decodeText = m_decode->isChecked();
    options.skipUnreadable = m_skipUnreadable->isChecked();
    options.strictCheck = m_strict->isChecked();
    return options;
}

} // namespace orvane::gui
