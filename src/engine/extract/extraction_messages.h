#pragma once

#include "engine/extract/extraction.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Every text the extraction job shows, in one place, so the extraction window and orvane-cli use the
// same words. A line break is "\n"; two sentences are separated by an empty line.

enum class MessageIcon { None, Warning, Information, Stop };

struct UserMessage {
    MessageIcon icon = MessageIcon::None;
    std::string text;
};

// Texts for the window's labels; nullopt leaves a label as it is.
struct LabelTexts {
    std::optional<std::string> results;
    std::optional<std::string> results2;
    std::optional<std::string> publishNumberOfEmails;
};

// "The file <path> already exists in this directory. Replace it?"
std::string replaceQuestion(std::string_view outputPath);
// Single-file mode: "The Orvane will now start extracting files. Proceed?"; directory mode:
// "There are <N> files to be treated. Orvane will now" line break "start extracting e-mails from the
// desired folder. Proceed?"
std::string proceedQuestion(ExtractionMode mode, std::size_t fileCount);

// Labels set just before the start question: results "Working, please stand by...", results2 empty.
LabelTexts beforeProceedLabels();
// The activity line when the busy layout is entered: "Preloading..." (single file) or
// "Found 0 potential e-mail address(es)." (directory).
LabelTexts busyLabels(ExtractionMode mode);
// The labels of a stage (results2 and the activity line).
LabelTexts stageLabels(ExtractionMode mode, const StageInfo& stage);
// "Press <ESCAPE> to stop extraction process."
std::string_view pressEscapeText();

// The message box of an outcome, shown before the window returns to idle; nullopt: none.
std::optional<UserMessage> outcomeMessage(const ExtractionOutcome& outcome);
// results / results2 after the job.
LabelTexts outcomeLabels(const ExtractionOutcome& outcome);
// The path and reason behind a failure ("<path>: <reason>"), empty when there is none. The job's
// fixed texts ("File not found error. Aborting.") do not carry it; a caller may show it beneath.
std::string outcomeDetail(const ExtractionOutcome& outcome);
// The information box after a written list whose old split lies beside it; nullopt otherwise.
std::optional<UserMessage> oldSplitNotice(const ExtractionOutcome& outcome);

// "Do you wish to see the output list file?"
std::string_view wishToSeeQuestion();

} // namespace orvane
