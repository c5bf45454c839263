#pragma once

#include "engine/common/message_icon.h"
#include "engine/extract/extraction.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Every text the extraction job shows, in one place, so the extraction window and orvane-cli use the
// same words. A line break is "\n"; two sentences are separated by an empty line.

struct UserMessage {
    MessageIcon icon = MessageIcon::None;
    std::string text;
};

// The job's texts by their role in the extraction window's "Status" frame: the headline (what the job
// is doing, or its result), the detail beneath it (the file or step, or the list's path) and the
// activity line under the progress bars. nullopt leaves a line as it is.
struct LabelTexts {
    std::optional<std::string> headline;
    std::optional<std::string> detail;
    std::optional<std::string> activity;
};

// "The file <path> already exists in this directory. Replace it?"
std::string replaceQuestion(std::string_view outputPath);
// Single-file mode: "The Orvane will now start extracting files. Proceed?"; directory mode:
// "There are <N> files to be treated. Orvane will now" line break "start extracting e-mails from the
// desired folder. Proceed?"
std::string proceedQuestion(ExtractionMode mode, std::size_t fileCount);

// Just before the start question: headline "Working, please stand by...", detail empty.
LabelTexts beforeProceedLabels();
// The activity line when the busy layout is entered: "Preloading..." (single file) or
// "Found 0 potential e-mail address(es)." (directory).
LabelTexts busyLabels(ExtractionMode mode);
// The texts of a stage (detail and activity).
LabelTexts stageLabels(ExtractionMode mode, const StageInfo& stage);
// "Press <ESCAPE> to stop extraction process."
std::string_view pressEscapeText();

// The message box of an outcome, shown before the window returns to idle; nullopt: none.
std::optional<UserMessage> outcomeMessage(const ExtractionOutcome& outcome);
// Headline and detail after the job.
LabelTexts outcomeLabels(const ExtractionOutcome& outcome);
// The path and reason behind a failure ("<path>: <reason>"), empty when there is none. The job's
// fixed texts ("File not found error. Aborting.") do not carry it; a caller may show it beneath.
std::string outcomeDetail(const ExtractionOutcome& outcome);
// The information box after a written list whose old split lies beside it; nullopt otherwise.
std::optional<UserMessage> oldSplitNotice(const ExtractionOutcome& outcome);

// The information box after a finished job (a list written, or none found) that left something
// unread: the files and members skipped because they could not be read, and the archives nested too
// deep to be opened, each named with its reason (at most kMostNamedUnread of each, then how many
// more); nullopt when everything was read.
std::optional<UserMessage> unreadNotice(const ExtractionOutcome& outcome);
inline constexpr std::size_t kMostNamedUnread = 10;

// "Do you wish to see the output list file?"
std::string_view wishToSeeQuestion();

} // namespace orvane
