/*
 * Asks the prompter for a CSV save path next to a list file, then screens the answer: a cancel,
 * the list itself (when guarded) or a declined overwrite all give nothing.
 */
#include "gui/common/csv_destination.h"

#include "engine/common/file_io.h"
#include "gui/lists/list_text.h"

namespace orvane::gui {

std::optional<QString> chooseCsvBesideList(Prompter& prompter, QWidget* parent, const QString& title,
                                           const std::string& listPath, const std::string& suffix,
                                           const QString& what, bool guardList) {
    std::string suggested = listPath;
    // Cuts the last four characters; a path shorter than four becomes empty instead of wrapping
    // the unsigned size. For example "a.txt" with suffix "-x.csv" suggests "a-x.csv".
    suggested.resize(suggested.size() >= 4 ? suggested.size() - 4 : 0);
    const std::optional<QString> chosen =
        prompter.saveFile(parent, title, QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"),
                          fromFileSystemPath(suggested + suffix));
    if (!chosen) {
        return std::nullopt;
    }
    const std::string path = toFileSystemPath(*chosen);
    if (guardList && isSameFile(path, listPath)) {
        prompter.message(what + QStringLiteral(" cannot replace the list file ") + *chosen +
                             QStringLiteral(" itself."),
                         MessageIcon::Warning);
        return std::nullopt;
    }
    // Only an existing regular file raises the question, and a No drops the whole save.
    if (isRegularFile(path) && !prompter.askYesNo(QStringLiteral("The file ") + *chosen +
                                                  QStringLiteral(" already exists. Replace it?"))) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace orvane::gui
