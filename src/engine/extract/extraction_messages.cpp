/*
 * Turns the state of an extraction job into the text the user sees: the questions asked before it
 * starts, the progress labels of each stage, and, once it ends, the labels, message box and
 * notices its outcome calls for. Most functions switch on ExtractionStatus or ExtractionStage, so
 * a new enumerator needs a case in each switch over it. Failure texts take the path and reason
 * from outcome.error when it is set, and otherwise fall back to the output path and "unknown
 * error". Two-part messages put a blank line between the parts, and the lists of unread files are
 * cut to a fixed number of named lines.
 */
#include "engine/extract/extraction_messages.h"

#include "engine/common/number_text.h"
#include "engine/common/path_text.h"
#include "engine/lists/list_operation_messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvane {

namespace {

constexpr std::string_view kLineBreak = "\n";

// The blank line comes from two line breaks in a row: "A." and "B." give "A.\n\nB.".
std::string twoSentences(std::string_view first, std::string_view second) {
    std::string text(first);
    text += kLineBreak;
    text += kLineBreak;
    text += second;
    return text;
}

// A missing error gives "unknown error" rather than an empty reason.
std::string reasonOf(const ExtractionOutcome& outcome) {
    return outcome.error ? outcome.error->reason : std::string("unknown error");
}

std::string pathOf(const ExtractionOutcome& outcome) {
    return outcome.error ? outcome.error->path : outcome.outputPath;
}

UserMessage warning(std::string text) {
    return UserMessage{MessageIcon::Warning, std::move(text)};
}

// kNothingFound speaks of one selected file, whatever the mode.
constexpr std::string_view kNothingFound = "No e-mail addresses found in the selected file.";
constexpr std::string_view kNoOutput = "No output file written.";
constexpr std::string_view kAborted = "Extraction aborted. No output file written.";
constexpr std::string_view kAnotherDirectory = "Please specify another directory.";

} // namespace

std::string replaceQuestion(std::string_view outputPath) {
    return "The file " + std::string(outputPath) + " already exists in this directory. Replace it?";
}

// Only directory mode quotes the file count, with a line break inside the question; every other
// mode gets the one fixed sentence.
std::string proceedQuestion(ExtractionMode mode, std::size_t fileCount) {
    if (mode == ExtractionMode::Directory) {
        return "There are " + std::to_string(fileCount) + " files to be treated. Orvane will now" +
               std::string(kLineBreak) + "start extracting e-mails from the desired folder. Proceed?";
    }
    return "The Orvane will now start extracting files. Proceed?";
}

LabelTexts beforeProceedLabels() {
    LabelTexts labels;
    labels.headline = "Working, please stand by...";
    labels.detail = "";
    return labels;
}

LabelTexts busyLabels(ExtractionMode mode) {
    LabelTexts labels;
    // Only activity is set; headline and detail keep their defaults.
    labels.activity =
        mode == ExtractionMode::Directory ? "Found 0 potential e-mail address(es)." : "Preloading...";
    return labels;
}

LabelTexts stageLabels(ExtractionMode mode, const StageInfo& stage) {
    // Each stage fills detail, and Scanning and the last three stages set activity as well; any
    // field a case leaves alone keeps its default. In directory mode the scanning detail names the
    // file and its place, e.g. "Extracting a.txt   (3/12)" for file 3 of 12, while single-file
    // mode uses fixed text.
    const bool directory = mode == ExtractionMode::Directory;
    LabelTexts labels;
    switch (stage.stage) {
    case ExtractionStage::Preloading:
        labels.detail = directory ? "Pre-loading " + std::string(stage.fileName) + " before extraction."
                                  : std::string("Pre-loading file before extraction.");
        break;
    case ExtractionStage::Scanning:
        labels.activity = "Searching for potential e-mail strings...";
        labels.detail = directory ? "Extracting " + std::string(stage.fileName) + "   (" +
                                        std::to_string(stage.fileIndex) + "/" +
                                        std::to_string(stage.fileCount) + ")"
                                  : std::string("Extracting current file.");
        break;
    case ExtractionStage::Reformatting:
        labels.detail = "Re-formatting before proceeding.";
        break;
    case ExtractionStage::TestingDomains:
        labels.detail = "Testing domain extensions...";
        labels.activity = "Purging extensions and testing domain names...";
        break;
    case ExtractionStage::DeletingDoubles:
        labels.detail = "Deleting doubles.";
        labels.activity = "Purging doubles...";
        break;
    case ExtractionStage::Saving:
        labels.detail = "Saving output file...";
        labels.activity = "Saving...";
        break;
    }
    return labels;
}

std::string_view pressEscapeText() {
    return "Press <ESCAPE> to stop extraction process.";
}

std::optional<UserMessage> outcomeMessage(const ExtractionOutcome& outcome) {
    // A write, an empty result or a declined question gives no message box; every other status
    // gets one, most with a warning icon and some with the path and reason of the error.
    switch (outcome.status) {
    case ExtractionStatus::Written:
    case ExtractionStatus::NothingFound:
    case ExtractionStatus::ReplaceDeclined:
    case ExtractionStatus::ProceedDeclined:
        return std::nullopt;
    case ExtractionStatus::DomainsMissing:
        return warning("The file domains.ini was not found. Please reinstall the Orvane.");
    case ExtractionStatus::DomainsUnreadable:
        return warning(twoSentences("The file domains.ini (" + pathOf(outcome) +
                                        ") could not be read: " + reasonOf(outcome) + ".",
                                    kNoOutput));
    case ExtractionStatus::TooManyDomainLines:
        // The same limit appears twice: once as the count that was passed, once as the most lines
        // to keep.
        return warning(twoSentences("The file domains.ini (" + pathOf(outcome) + ") lists more than " +
                                        groupedNumber(outcome.limit) + " domain extensions.",
                                    "Please keep at most " + groupedNumber(outcome.limit) +
                                        " lines in it and start extracting again."));
    case ExtractionStatus::NoMode:
        return UserMessage{MessageIcon::None, "You must select an extraction mode before proceeding."};
    case ExtractionStatus::NoSelection:
        return warning(outcome.mode == ExtractionMode::Directory
                           ? "No directory selected. Please select a file using the select file button."
                           : "No file selected. Please select a file using the select file button.");
    case ExtractionStatus::OutputNameTooShort:
        return warning(twoSentences("The list file of " + pathOf(outcome) +
                                        " cannot be named: " + reasonOf(outcome) + ".",
                                    "Please rename the file and start extracting again."));
    case ExtractionStatus::DirectoryUnreadable:
        return warning(
            twoSentences("The directory " + pathOf(outcome) + " cannot be listed: " + reasonOf(outcome) + ".",
                         kAnotherDirectory));
    case ExtractionStatus::NoFiles:
        return UserMessage{MessageIcon::None, "There are no files in the specified directory." +
                                                  std::string(kLineBreak) + std::string(kAnotherDirectory)};
    case ExtractionStatus::TooManyFiles:
        return warning(twoSentences("The specified directory holds more than " +
                                        groupedNumber(outcome.limit) + " files.",
                                    kAnotherDirectory));
    case ExtractionStatus::Cancelled:
        return warning(std::string(listtext::kCanceledByUser));
    case ExtractionStatus::SourceLocked:
        return warning(twoSentences("The file is already open in another program.",
                                    "Close the file in the other program and start extracting again."));
    case ExtractionStatus::SourceNotFound:
        return warning("File not found error. Aborting.");
    case ExtractionStatus::SourceUnreadable:
        return warning(twoSentences(
            "The file " + pathOf(outcome) + " could not be read: " + reasonOf(outcome) + ".", kAborted));
    case ExtractionStatus::TooManyAddresses:
        // With an error, one file alone held more than the capacity: it is named.
        return warning(twoSentences(
            "More than " + groupedNumber(outcome.limit) + " potential e-mail addresses were found" +
                (outcome.error ? " in the file " + outcome.error->path : std::string()) +
                "; that is more than one output file can hold.",
            kAborted));
    case ExtractionStatus::WriteFailed:
        return warning(twoSentences(
            "The output file " + pathOf(outcome) + " could not be written: " + reasonOf(outcome) + ".",
            "No output file written; an existing file of that name is left as it was."));
    }
    // Reached only by a status value outside the enumerators, since each case above returns.
    return std::nullopt;
}

LabelTexts outcomeLabels(const ExtractionOutcome& outcome) {
    LabelTexts labels;
    // Only a write, an empty result, a declined proceed question, a cancel and the failures met
    // while busy change the labels; the checks made before the job began leave them as
    // constructed.
    switch (outcome.status) {
    case ExtractionStatus::Written:
        // E.g. 1234 written gives "1234 e-mail addresses found. Output file is:" with the output
        // path as detail; this count is not grouped, unlike the limits in the messages.
        labels.headline = std::to_string(outcome.written) + " e-mail addresses found. Output file is:";
        labels.detail = outcome.outputPath;
        break;
    case ExtractionStatus::NothingFound:
        labels.headline = std::string(kNothingFound);
        labels.detail = std::string(kNoOutput);
        break;
    case ExtractionStatus::ProceedDeclined:
        labels.headline = "Action cancelled.";
        break;
    case ExtractionStatus::Cancelled:
        labels.headline = std::string(listtext::kCanceledByUser);
        labels.detail = "";
        break;
    case ExtractionStatus::SourceLocked:
    case ExtractionStatus::SourceNotFound:
    case ExtractionStatus::SourceUnreadable:
    case ExtractionStatus::TooManyAddresses:
    case ExtractionStatus::WriteFailed:
        // A failure once the job was busy: the labels are cleared, as for a file that cannot be opened.
        labels.headline = "";
        labels.detail = "";
        break;
    case ExtractionStatus::DomainsMissing:
    case ExtractionStatus::DomainsUnreadable:
    case ExtractionStatus::TooManyDomainLines:
    case ExtractionStatus::NoMode:
    case ExtractionStatus::NoSelection:
    case ExtractionStatus::ReplaceDeclined:
    case ExtractionStatus::OutputNameTooShort:
    case ExtractionStatus::DirectoryUnreadable:
    case ExtractionStatus::NoFiles:
    case ExtractionStatus::TooManyFiles:
        break;
    }
    return labels;
}

std::string outcomeDetail(const ExtractionOutcome& outcome) {
    // An error with path "a.txt" and reason "denied" gives "a.txt: denied"; without an error the
    // detail is empty.
    if (!outcome.error) {
        return {};
    }
    return outcome.error->path + ": " + outcome.error->reason;
}

std::optional<UserMessage> oldSplitNotice(const ExtractionOutcome& outcome) {
    // Shown only after a list was written and outcome.oldSplit is set, so a failed or declined job
    // never reports an old split.
    if (outcome.status != ExtractionStatus::Written || !outcome.oldSplit) {
        return std::nullopt;
    }
    return UserMessage{
        MessageIcon::Information,
        twoSentences("An old split of the newly created Orvane list file exists already in the directory.",
                     "Please note that if you wish to use this split it needs to be updated through the "
                     "List Manager.")};
}

namespace {

// "<heading>" and one line per file ("<path>: <reason>"), the last line saying how many more there are.
void appendFiles(std::string& text, std::string_view heading, const std::vector<FileError>& files) {
    if (files.empty()) {
        return;
    }
    // A second section is set off from the first by a blank line; the first section starts the
    // text without one.
    if (!text.empty()) {
        text += kLineBreak;
        text += kLineBreak;
    }
    text += heading;
    // At most kMostNamedUnread files are named; were it 10, 13 files would give ten lines and then
    // "... and 3 more.".
    const std::size_t named = std::min(files.size(), kMostNamedUnread);
    for (std::size_t i = 0; i < named; ++i) {
        text += kLineBreak;
        // Each path goes through shortenedInMiddle with 100, and the reason is appended whole
        // after ": ".
        text += shortenedInMiddle(files[i].path, 100) + ": " + files[i].reason;
    }
    if (files.size() > named) {
        text += kLineBreak;
        text += "... and " + groupedNumber(files.size() - named) + " more.";
    }
}

} // namespace

std::optional<UserMessage> unreadNotice(const ExtractionOutcome& outcome) {
    // Only a job that finished, with or without addresses, reports unread files; after a failure
    // or a cancel, the other messages speak instead.
    if (outcome.status != ExtractionStatus::Written && outcome.status != ExtractionStatus::NothingFound) {
        return std::nullopt;
    }
    std::string text;
    // The skipped files come first and the passed-over archive members second, each heading giving
    // its full count even when the lines below it are cut short.
    appendFiles(text, "Skipped, as they could not be read (" + groupedNumber(outcome.skipped.size()) + "):",
                outcome.skipped);
    appendFiles(text, "Passed over (" + groupedNumber(outcome.passedOver.size()) + "):", outcome.passedOver);
    // With neither list filled the text stays empty and no notice is shown.
    if (text.empty()) {
        return std::nullopt;
    }
    return UserMessage{MessageIcon::Information, text};
}

std::string_view wishToSeeQuestion() {
    return "Do you wish to see the output list file?";
}

} // namespace orvane
