// orvane-cli extract: the extraction job for scripts, with the same results as the extraction window.
#include "cli/commands.h"
#include "cli/separator_option.h"

#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace orvane::cli {

namespace {

constexpr std::string_view kExtractUsage =
    "usage: orvane-cli extract  [--keep-doubles] [--separator S] [--domains FILE] [--yes] SOURCE\n"
    "S is line, semicolon or comma (also ; and ,). SOURCE is a file (single-file mode) or a folder\n"
    "(directory mode). Doubles are deleted unless --keep-doubles. --yes replaces an existing output file.\n";

struct ExtractOptions {
    bool keepDoubles = false;
    bool yes = false;
    ListSeparator separator = ListSeparator::OnePerLine;
    std::optional<std::string> domains;
    std::string source;
};

// Answers the job's questions from the options and, on a terminal, keeps one throttled progress line
// on stderr once the job has run for a moment.
class CliObserver final : public ExtractionObserver {
public:
    CliObserver(bool replace, bool terminal, std::ostream& err)
        : m_replace(replace), m_terminal(terminal), m_err(err) {}

    bool askReplace(const std::string&) override {
        m_replaceAsked = true;
        return m_replace;
    }
    bool askProceed(ExtractionMode mode, std::size_t) override {
        m_mode = mode;
        return true;
    }
    void onBusy(ExtractionMode, std::size_t) override { m_start = Clock::now(); }
    void onStage(const StageInfo& stage) override {
        m_stage = stage;
        m_stageText = stageLabels(m_mode, stage).results2.value_or(m_stageText);
        m_stageName = std::string(stage.fileName);
        m_stage.fileName = m_stageName;
    }
    bool onStep(std::uint64_t done) override {
        if (!m_terminal) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (now - m_start < std::chrono::milliseconds(500) ||
            now - m_lastDrawn < std::chrono::milliseconds(100)) {
            return true;
        }
        m_lastDrawn = now;
        const auto percent = m_stage.total == 0 ? 0 : static_cast<unsigned>(done * 100 / m_stage.total);
        m_err << "\r\x1b[K" << m_stageText << "  " << (percent > 100 ? 100 : percent) << "%" << std::flush;
        m_drawn = true;
        return true;
    }

    void clearProgress() {
        if (m_drawn) {
            m_err << "\r\x1b[K" << std::flush;
            m_drawn = false;
        }
    }
    bool replaceAsked() const { return m_replaceAsked; }

private:
    using Clock = std::chrono::steady_clock;

    bool m_replace;
    bool m_terminal;
    std::ostream& m_err;
    bool m_replaceAsked = false;
    bool m_drawn = false;
    ExtractionMode m_mode = ExtractionMode::None;
    StageInfo m_stage;
    std::string m_stageName;
    std::string m_stageText;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastDrawn{};
};

int misuse(std::ostream& err, std::string_view problem) {
    err << "orvane-cli extract: " << problem << "\n" << kExtractUsage;
    return kExitFailed;
}

} // namespace

int runExtract(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    ExtractOptions options;
    bool haveSource = false;
    bool optionsEnded = false;
    const std::vector<std::string>& args = invocation.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg.starts_with("--")) {
            const auto equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            auto value = [&]() -> std::optional<std::string> {
                if (equals != std::string::npos) {
                    return arg.substr(equals + 1);
                }
                if (i + 1 < args.size()) {
                    return args[++i];
                }
                return std::nullopt;
            };
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help") {
                out << kExtractUsage;
                return kExitDone;
            } else if (arg == "--keep-doubles") {
                options.keepDoubles = true;
            } else if (arg == "--yes") {
                options.yes = true;
            } else if (name == "--separator") {
                const auto text = value();
                const auto separator = text ? parseSeparatorOption(*text) : std::nullopt;
                if (!separator) {
                    return misuse(err,
                                  text ? "unknown separator '" + *text + "'" : "--separator needs a value");
                }
                options.separator = *separator;
            } else if (name == "--domains") {
                options.domains = value();
                if (!options.domains || options.domains->empty()) {
                    return misuse(err, "--domains needs a file");
                }
            } else {
                return misuse(err, "unknown option '" + arg + "'");
            }
            continue;
        }
        if (haveSource) {
            return misuse(err, "more than one SOURCE given");
        }
        options.source = arg;
        haveSource = true;
    }
    if (!haveSource || options.source.empty()) {
        return misuse(err, "SOURCE is missing");
    }

    ExtractionRequest request;
    request.deleteDoubles = !options.keepDoubles;
    request.separator = options.separator;
    request.domainsPath = options.domains ? *options.domains : invocation.programFolder + "/domains.ini";

    std::error_code ignored;
    const std::string source = std::filesystem::absolute(options.source, ignored).lexically_normal().string();
    struct stat info {};
    if (::stat(source.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        request.mode = ExtractionMode::Directory;
        request.selection = directorySelection(source);
    } else if (::stat(source.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        err << "orvane-cli extract: " << source << " is neither a regular file nor a directory\n";
        return kExitFailed;
    } else {
        // A missing file goes to the job, which reports it as it reports any file it cannot open.
        request.mode = ExtractionMode::SingleFile;
        request.selection = source;
    }

    CliObserver observer(options.yes, invocation.terminal, err);
    const ExtractionOutcome outcome = extractAddresses(request, observer);
    observer.clearProgress();

    switch (outcome.status) {
    case ExtractionStatus::Written: {
        const LabelTexts labels = outcomeLabels(outcome);
        out << labels.results.value_or("") << "\n" << labels.results2.value_or("") << "\n";
        if (const auto notice = oldSplitNotice(outcome)) {
            out << notice->text << "\n";
        }
        return kExitDone;
    }
    case ExtractionStatus::NothingFound: {
        const LabelTexts labels = outcomeLabels(outcome);
        out << labels.results.value_or("") << "\n" << labels.results2.value_or("") << "\n";
        return kExitNothing;
    }
    case ExtractionStatus::ReplaceDeclined:
        err << "The file " << outcome.outputPath
            << " already exists in this directory. Use --yes to replace it.\n";
        return kExitFailed;
    default:
        break;
    }
    const auto message = outcomeMessage(outcome);
    const std::string text = message ? message->text : std::string("Extraction failed.");
    err << text << "\n";
    const std::string detail = outcomeDetail(outcome);
    // The fixed texts ("File not found error. Aborting.") name no file: add the path and the reason.
    if (!detail.empty() && text.find(outcome.error->path) == std::string::npos) {
        err << detail << "\n";
    }
    return kExitFailed;
}

} // namespace orvane::cli
