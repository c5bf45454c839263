#pragma once

#include "engine/extract/extraction.h"

#include <QDialog>

class QCheckBox;

namespace orvane::gui {

// Configure > "Extraction options...": the options of an extraction as check boxes ("Include
// subfolders", "Read inside documents and archives", "Decode encoded text", "Skip files that cannot
// be read", "Keep only well-formed addresses") with OK and Cancel. It shows the options it is given; the
// frame keeps options() when the dialog is accepted.
class ExtractionOptionsDialog final : public QDialog {
    Q_OBJECT

public:
    ExtractionOptionsDialog(const ReadingOptions& options, QWidget* parent);
    Q_DISABLE_COPY_MOVE(ExtractionOptionsDialog)

    ReadingOptions options() const;

private:
    QCheckBox* m_subfolders;
    QCheckBox* m_documents;
    QCheckBox* m_decode;
    QCheckBox* m_skipUnreadable;
    QCheckBox* m_strict;
};

} // namespace orvane::gui
