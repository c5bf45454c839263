// orvane-cli purge, merge, reformat and split: the List manager's operations for scripts, with the
// window's defaults (one entry per line, backup made, doubles deleted) and its texts.
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "cli/separator_option.h"

#include "engine/lists/list_operations.h"
#include "engine/platform/file_identity.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace orvane::cli {

namespace {

// Printed after a finished operation that leaves the action list with no entries, in place of the
// count.
constexpr std::string_view kNowEmpty = "The action list is now empty.";

// Answers the split's "Overwrite?" from --yes and draws the stage and its percentage.
class ListProgress final : public ListOperationObserver {
public:
    // `yes` answers every overwrite question. `line` is kept by reference, so it must outlive the
    // observer.
    ListProgress(ListOperation operation, bool yes, ProgressLine& line)
        : m_operation(operation), m_yes(yes), m_line(line) {}

    bool confirmOverwrite(std::string_view) override { return m_yes; }
    // Each stage records its maximum and draws at value 0 when the line is due, so a new stage
    // shows before its first step.
    void stageStarted(ListOperationStage stage, std::uint64_t maximum) override {
        m_stage = stage;
        m_maximum = maximum;
        drawIfDue(0);
    }
    // Always returns true, so progress never stops the operation.
    bool step(std::uint64_t value) override {
        drawIfDue(value);
        return true;
    }
    void splitFileStarted(std::size_t fileNumber, const std::string&) override { m_fileNumber = fileNumber; }
    // A script's second command on one list waits for the first to finish with it.
    bool waitForActionList(const std::string&) override {
        if (m_line.due()) {
            m_line.draw("Waiting for another Orvane program to finish with the action list...");
        }
        return true;
    }

private:
    // The text is built only when the line is due. Building split files shows the file number,
    // loading the action list shows the value so far, and the other stages use the operation's
    // progress text. A percentage follows only when the stage has a maximum.
    void drawIfDue(std::uint64_t value) {
        if (!m_line.due()) {
            return;
        }
        std::optional<std::string> text;
        if (m_stage == ListOperationStage::BuildingSplitFiles) {
            text = listtext::buildingSplitFiles(m_fileNumber);
        } else if (m_stage == ListOperationStage::LoadingActionList) {
            text = listtext::loadingActionList(value);
        } else {
            text = listtext::progressText(m_operation, m_stage, value, m_maximum);
        }
        // A stage with no text draws nothing and leaves the last line in place.
        if (!text) {
            return;
        }
        if (m_maximum > 0) {
            *text += "  " + percentText(value, m_maximum);
        }
        m_line.draw(*text);
    }

    ListOperation m_operation;
    bool m_yes;
    ProgressLine& m_line;
    // Until the first stageStarted, progress is taken as loading the action list with no maximum.
    ListOperationStage m_stage = ListOperationStage::LoadingActionList;
    std::uint64_t m_maximum = 0;
    std::size_t m_fileNumber = 1;
};

// Two spellings of one file are refused too (the window compares the path texts only): the same file
// is the same device and file number, however it was named.
bool sameFile(const std::string& a, const std::string& b) {
    // Equal texts need no lookup. Otherwise both paths must resolve to an identity; if either
    // fails, for example for a missing file, the two count as different.
    if (a == b) {
        return true;
    }
    const std::optional<FileIdentity> first = fileIdentityOf(a);
    const std::optional<FileIdentity> second = fileIdentityOf(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

// Purge, merge and split map to their own operations. Every other command, Reformat included,
// becomes Reformat.
ListOperation operationOf(CommandId command) {
    switch (command) {
    case CommandId::Purge:
        return ListOperation::Purge;
    case CommandId::Merge:
        return ListOperation::Merge;
    case CommandId::Split:
        return ListOperation::Split;
    default:
        break;
    }
    return ListOperation::Reformat;
}

// Done prints the message, then the count of the reloaded list or the empty-list line. Declined
// means the split's overwrite question was answered no because --yes was absent. Refused,
// Cancelled and Failed print the message as an error. Every outcome except Done returns
// kExitFailed.
int report(const ParsedCommand& arguments, const ListOperationResult& result, std::ostream& out,
           std::ostream& err) {
    switch (result.outcome) {
    case ListOperationOutcome::Done:
        out << result.message << '\n';
        if (result.reloaded.isEmptyList()) {
            out << kNowEmpty << '\n';
        } else {
            out << countLabel(result.reloaded.size()) << '\n';
        }
        return kExitDone;
    case ListOperationOutcome::Declined:
        // Only the question's first line is kept. If the text has no newline, find gives npos and
        // the whole text is used.
        errorLine(err, arguments) << listtext::kOverwriteSplit.substr(0, listtext::kOverwriteSplit.find('\n'))
                                  << " Use --yes to replace it.\n";
        return kExitFailed;
    case ListOperationOutcome::Refused:
    case ListOperationOutcome::Cancelled:
    case ListOperationOutcome::Failed:
        break;
    }
    printError(err, arguments, result.message);
    return kExitFailed;
}

} // namespace

int runListOperation(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
                     std::ostream& err) {
    const CommandId command = arguments.command().id;
    const std::vector<std::string>& operands = arguments.operands();
    // Read without a check, so the parsed command must carry at least one operand, and purge,
    // merge and split must carry a second.
    const std::string& action = operands[0];

    ListOperationOptions options;
    if (const std::string* separator = arguments.value(OptionId::Separator)) {
        // A separator value that is not recognised falls back to one entry per line.
        options.separator = parseSeparatorOption(*separator).value_or(ListSeparator::OnePerLine);
    }
    // Backup and deleting doubles stay on unless their options turn them off.
    options.backup = !arguments.has(OptionId::NoBackup);
    options.deleteDoubles = !arguments.has(OptionId::KeepDoubles);

    ProgressLine line(wantsProgress(arguments, invocation), err, invocation.progressInterval);
    ListProgress observer(operationOf(command), arguments.has(OptionId::Yes), line);
    ListOperationResult result;
    switch (command) {
    case CommandId::Purge:
    case CommandId::Merge:
        // Checked before any list operation starts.
        if (sameFile(action, operands[1])) {
            errorLine(err, arguments) << listtext::kSeparateFiles << '\n';
            return kExitFailed;
        }
        result = command == CommandId::Merge ? mergeLists(action, operands[1], options, observer)
                                             : purgeReferenced(action, operands[1], options, observer);
        break;
    case CommandId::Reformat:
        result = reformatActionList(action, options, observer);
        break;
    case CommandId::Split: {
        const MaximumPerList maximum = parseMaximumPerList(operands[1]);
        if (maximum.refusal) {
            printError(err, arguments, *maximum.refusal);
            return kExitFailed;
        }
        result = splitActionList(action, maximum.value, options, observer);
        // Cleared before the paths go out, so the progress text is gone from the terminal first.
        line.clear();
        // Also after a failure part-way: the files that were written.
        for (const std::string& path : result.writtenFiles) {
            out << path << '\n';
        }
        // A finished split reports only its file paths; any other outcome goes through report.
        return result.outcome == ListOperationOutcome::Done ? kExitDone : report(arguments, result, out, err);
    }
    default:
        return kExitFailed;
    }
    // Cleared before report writes, so its message never shares a line with the progress text.
    line.clear();
    return report(arguments, result, out, err);
}

} // namespace orvane::cli
