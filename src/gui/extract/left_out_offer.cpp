/*
 * Offers, after an extraction job, to save the candidates that the strict check left out as a CSV
 * file beside the list. offerLeftOutCandidates tells the user how many there were and shows a
 * "Save as CSV..." action; save runs only when that action is taken. It asks for the path through
 * the workspace's prompter and writes the file in one atomic step, warning if that fails.
 */
#include "gui/extract/left_out_offer.h"

#include "engine/common/file_io.h"
#include "engine/extract/rejected_csv.h"
#include "gui/common/csv_destination.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/lists/list_text.h"

#include <QString>

namespace orvane::gui {

namespace {

void save(Workspace& workspace, const ExtractionOutcome& outcome) {
    Prompter& prompter = workspace.prompter();
    // Beside the list: "<list less its last four characters> - Left out.csv"; the list itself is
    // guarded only once it was written.
    const std::optional<QString> chosen =
        chooseCsvBesideList(prompter, nullptr, QStringLiteral("Save the left-out candidates"),
                            outcome.outputPath, " - Left out.csv", QStringLiteral("The left-out candidates"),
                            outcome.status == ExtractionStatus::Written);
    // A dismissed file dialog writes nothing and shows no message.
    if (!chosen) {
        return;
    }
    const std::string path = toFileSystemPath(*chosen);
    // The CSV is built from outcome.rejected in full; a returned FileError means the write failed,
    // and its path and reason go into the warning.
    if (const std::optional<FileError> error = writeFileAtomically(path, rejectedCsv(outcome.rejected))) {
        prompter.message(QStringLiteral("The file ") + fromFileSystemPath(error->path) +
                             QStringLiteral(" could not be written: ") + fromFileSystemPath(error->reason) +
                             QStringLiteral("."),
                         MessageIcon::Warning);
    }
}

} // namespace

void offerLeftOutCandidates(Workspace& workspace, const ExtractionOutcome& outcome) {
    // No offer for an empty rejected list, nor for any status other than Written or NothingFound.
    if (outcome.rejected.empty() ||
        (outcome.status != ExtractionStatus::Written && outcome.status != ExtractionStatus::NothingFound)) {
        return;
    }
    QString text = QStringLiteral("The strict check left out %1 candidate(s).").arg(outcome.rejected.size());
    // The note tells the user that, without the public suffix list, the domain table decided which
    // candidates were kept.
    if (outcome.withoutSuffixList) {
        text += QStringLiteral("\n\nThe public suffix list could not be read: the domain table decided which "
                               "domains were kept.");
    }
    // The file is saved only when the user takes the action; otherwise the message just closes.
    if (workspace.prompter().messageWithAction(text, MessageIcon::Information,
                                               QStringLiteral("Save as CSV..."))) {
        save(workspace, outcome);
    }
}

} // namespace orvane::gui
