#pragma once

#include <QWidget>

namespace orvane::gui {

// The agreement as both the first-run window and the About window show it: the bold heading above a
// read-only, scrolling text box with the agreement text.
class AgreementPanel final : public QWidget {
    Q_OBJECT

public:
    explicit AgreementPanel(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(AgreementPanel)
};

} // namespace orvane::gui
