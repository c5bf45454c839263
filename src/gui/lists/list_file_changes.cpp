/*
 * Holds the helpers behind changing a shown list file. selectedRows flattens the view's selection
 * ranges into one mark per row, which the caller passes on to the model. rewriteListFile and
 * confirmAndRemoveListFile first check that the path is still a regular file. On any failure they
 * show the reason through the Prompter as a warning and return false, so the caller can leave its
 * shown list unchanged.
 */
#include "gui/lists/list_file_changes.h"

#include "engine/common/file_io.h"
#include "engine/lists/list_file.h"
#include "gui/common/prompter.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"

#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvane::gui {

namespace {

// Builds the warning for a file that has vanished, for example "Cannot delete C:\a.txt: the file
// no longer exists".
QString noSuchFile(const QString& what, const QString& path) {
    return what + QLatin1Char(' ') + path + QStringLiteral(": the file no longer exists");
}

} // namespace

std::vector<char> selectedRows(const QListView& view, std::size_t rows, std::size_t& selectedCount) {
    std::vector<char> marks(rows, 0);
    const QItemSelection selection = view.selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // An invalid range covers no rows, and a range with a valid parent covers child rows
        // rather than top-level rows, so both are skipped.
        if (!range.isValid() || range.parent().isValid()) {
            continue;
        }
        // Each range is clamped to [0, rows). With top 3, bottom 9 and rows 5, last = min(10, 5) =
        // 5, so rows 3 and 4 are marked. min(first, last) keeps the start from passing the end:
        // with top 7 the fill is empty.
        const auto first = static_cast<std::size_t>(std::max(range.top(), 0));
        const auto last = std::min(static_cast<std::size_t>(range.bottom()) + 1, marks.size());
        std::fill(marks.begin() + static_cast<std::ptrdiff_t>(std::min(first, last)),
                  marks.begin() + static_cast<std::ptrdiff_t>(last), char(1));
    }
    // The marks are counted rather than the range sizes summed, so a row that two overlapping
    // ranges cover counts once.
    selectedCount = static_cast<std::size_t>(std::count(marks.begin(), marks.end(), char(1)));
    return marks;
}

bool rewriteListFile(Prompter& prompter, const QString& path, const std::string& bytes, FileIdentity& held) {
    // The encoded form is what both the engine and std::filesystem open.
    const std::string fileSystemPath = toFileSystemPath(path);
    // A path that is missing, or is no longer a regular file, is reported before any write is
    // tried.
    if (!isRegularFile(fileSystemPath)) {
        prompter.message(noSuchFile(QStringLiteral("Cannot rewrite"), path), MessageIcon::Warning);
        return false;
    }
    // `held` is passed by reference, so the identity can move on to the file that was just
    // written.
    if (const std::optional<FileError> error = rewriteHeldListFile(fileSystemPath, bytes, held)) {
        prompter.message(fromFileSystemPath(error->describe("Cannot rewrite")), MessageIcon::Warning);
        return false;
    }
    return true;
}

bool confirmAndRemoveListFile(Prompter& prompter, const QString& path) {
    // The user is asked before the file is checked, so a file that vanishes while the question is
    // open is still reported.
    if (!prompter.askYesNo(
            twoSentences(QStringLiteral("Are you sure you want to permanently delete this file:"), path))) {
        return false;
    }
    const std::string fileSystemPath = toFileSystemPath(path);
    if (!isRegularFile(fileSystemPath)) {
        prompter.message(noSuchFile(QStringLiteral("Cannot delete"), path), MessageIcon::Warning);
        return false;
    }
    std::error_code error;
    // remove returns false with no error code when nothing was there. That case gets its own
    // reason, so the message always names one.
    if (!std::filesystem::remove(std::filesystem::path(fileSystemPath), error) || error) {
        const FileError failure{fileSystemPath,
                                error ? error.message() : std::string("the file no longer exists")};
        prompter.message(fromFileSystemPath(failure.describe("Cannot delete")), MessageIcon::Warning);
        return false;
    }
    return true;
}

} // namespace orvane::gui
