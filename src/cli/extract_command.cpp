// orvane-cli extract: the extraction job for scripts, with the same results as the extraction window.
#include "cli/commands.h"
#include "cli/csv_destination.h"
#include "cli/lf_line_ends.h"
#include "cli/progress_line.h"
#include "cli/separator_option.h"
#include "cli/source_path.h"
#include "cli/sources_csv.h"
#include "cli/terminal_text.h"

#include "engine/common/file_io.h"
#include "engine/common/path_text.h"
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/rejected_csv.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace orvane::cli {

namespace {

constexpr std::string_view kStandardInputName = "(standard input)";
constexpr std::string_view kStandardOutputName = "(standard output)";

// Answers the job's questions from the options and draws the progress line: the whole job's
// percentage by bytes and the files done, then the closing stages with their own percentage.
class ExtractObserver final : public ExtractionObserver {
public:
    ExtractObserver(bool replace, ProgressLine& line, bool (*interrupted)())
        : m_replace(replace), m_line(line), m_interrupted(interrupted) {}

    bool askReplace(const std::string& path) override {
        if (!m_replace) {
            m_declined = path;
        }
        return m_replace;
    }
    // The file that was not replaced for want of --yes: the output file, or a folder's old list.
    const std::string& declined() const { return m_declined; }
    bool askProceed(ExtractionMode mode, std::size_t) override {
        m_mode = mode;
        return true;
    }
    void onStage(const StageInfo& stage) override {
        if (stage.stage == ExtractionStage::Preloading) {
            m_fileStartBytes = stage.jobBytesDone;
        }
        m_stage = stage;
        m_fileName = std::string(stage.fileName);
        m_stage.fileName = m_fileName;
        if (stage.stage == ExtractionStage::Scanning) {
            // The file's size, when the job counts it in once read; else its text's length.
            m_fileBytes =
                stage.jobBytesDone > m_fileStartBytes ? stage.jobBytesDone - m_fileStartBytes : stage.total;
        }
        drawIfDue(0);
    }
    bool onStep(std::uint64_t done) override {
        drawIfDue(done);
        return m_interrupted == nullptr || !m_interrupted();
    }

private:
    void drawIfDue(std::uint64_t done) {
        if (!m_line.due()) {
            return;
        }
        const StageInfo& stage = m_stage;
        const bool reading =
            stage.stage == ExtractionStage::Preloading || stage.stage == ExtractionStage::Scanning;
        const std::uint64_t total = stage.total == 0 ? 1 : stage.total;
        std::string text;
        if (stage.jobBytesTotal > 0) {
            std::uint64_t bytes = reading ? m_fileStartBytes : stage.jobBytesTotal;
            if (stage.stage == ExtractionStage::Scanning) {
                bytes += static_cast<std::uint64_t>(static_cast<double>(m_fileBytes) *
                                                    static_cast<double>(done) / static_cast<double>(total));
            }
            text = percentText(bytes, stage.jobBytesTotal);
        } else {
            // Without byte counts: the files done, the current one by its position.
            const std::uint64_t files = stage.fileCount == 0 ? 1 : stage.fileCount;
            const std::uint64_t before = reading && stage.fileIndex > 0 ? stage.fileIndex - 1 : files;
            const double part = stage.stage == ExtractionStage::Scanning
                                    ? static_cast<double>(done) / static_cast<double>(total)
                                    : 0.0;
            text = percentText(static_cast<std::uint64_t>((static_cast<double>(before) + part) * 1000.0),
                               files * 1000);
        }
        const std::size_t filesDone = reading && stage.fileIndex > 0 ? stage.fileIndex - 1 : stage.fileCount;
        text += "  " + std::to_string(filesDone) + "/" + std::to_string(stage.fileCount) + " files  ";
        if (reading) {
            text += m_fileName;
        } else {
            text += stageLabels(m_mode, stage).detail.value_or("");
            if (stage.stage == ExtractionStage::TestingDomains ||
                stage.stage == ExtractionStage::DeletingDoubles) {
                text += ' ';
                text += percentText(done, total);
            }
        }
        m_line.draw(text);
    }

    bool m_replace;
    std::string m_declined;
    ProgressLine& m_line;
    bool (*m_interrupted)();
    ExtractionMode m_mode = ExtractionMode::None;
    StageInfo m_stage;
    std::string m_fileName;
    std::uint64_t m_fileStartBytes = 0;
    std::uint64_t m_fileBytes = 0;
};

// Standard input as the job reads it: in parts, never whole.
InputStream standardInput(std::istream* input) {
    return [input](char* into, std::size_t count) -> InputRead {
        if (input == nullptr) {
            return {};
        }
        errno = 0;
        input->read(into, static_cast<std::streamsize>(count));
        const auto got = static_cast<std::size_t>(input->gcount());
        if (got == 0 && input->bad()) {
            return {0, errno != 0 ? std::strerror(errno) : "the read failed"};
        }
        return {got, {}};
    };
}

// The error of a write to standard output that failed, once `out` went bad.
FileError standardOutputError(std::ostream& out) {
    const int error = outputError(out);
    return FileError{std::string(kStandardOutputName),
                     error != 0 ? std::strerror(error) : "the write failed"};
}

// Writes `text` to standard output, at once.
std::optional<FileError> writeToStandardOutput(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        return standardOutputError(out);
    }
    return std::nullopt;
}

// Writes the sources CSV to its file (atomically) or to standard output.
std::optional<FileError> writeSources(const CsvDestination& destination, const AddressSources& sources,
                                      std::ostream& out) {
    if (destination.toStandardOutput()) {
        const bool written = writeSourcesCsv(sources, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
        out.flush();
        if (!written || !out) {
            return standardOutputError(out);
        }
        return std::nullopt;
    }
    AtomicFileWriter writer;
    std::optional<FileError> error = writer.open(destination.absolutePath);
    if (!error) {
        writeSourcesCsv(sources, [&](std::string_view piece) {
            error = writer.write(piece);
            return !error;
        });
    }
    return error ? error : writer.commit();
}

// Every line of a multi-line message after the prefix, as it stands.
void printFailure(std::ostream& err, const ParsedCommand& arguments, std::string_view text) {
    printError(err, arguments, text);
}

// `declined`: the file not replaced, when the job ended for want of --yes.
int reportFailure(const ExtractionOutcome& outcome, const std::string& declined,
                  const ParsedCommand& arguments, std::ostream& err) {
    const std::string* domains = arguments.value(OptionId::Domains);
    if (domains != nullptr && (outcome.status == ExtractionStatus::DomainsMissing ||
                               outcome.status == ExtractionStatus::DomainsUnreadable)) {
        const std::string reason = outcome.error ? outcome.error->reason : std::string("cannot be opened");
        printFailure(err, arguments, "cannot read the domain table " + *domains + ": " + reason);
        return kExitFailed;
    }
    if (outcome.status == ExtractionStatus::ReplaceDeclined) {
        printFailure(err, arguments,
                     "The file " + declined + " already exists in this directory. Use --yes to replace it.");
        return kExitFailed;
    }
    const auto message = outcomeMessage(outcome);
    const std::string text = message ? message->text : std::string("Extraction failed.");
    printFailure(err, arguments, text);
    const std::string detail = outcomeDetail(outcome);
    // The fixed texts ("File not found error. Aborting.") name no file: add the path and the reason.
    if (!detail.empty() && outcome.error && text.find(outcome.error->path) == std::string::npos) {
        err << terminalText(detail, true) << "\n";
    }
    return kExitFailed;
}

// Writes the CSV of the candidates left out to its file (atomically) or to standard output.
std::optional<FileError> writeRejected(const CsvDestination& destination, const ExtractionOutcome& outcome,
                                       std::ostream& out) {
    const std::string csv = rejectedCsv(outcome.rejected);
    if (destination.toStandardOutput()) {
        return writeToStandardOutput(out, csv);
    }
    return writeFileAtomically(destination.absolutePath, csv);
}

// The request as the options set it; the source and the output are chosen after.
ExtractionRequest requestFromOptions(const ParsedCommand& arguments, const Invocation& invocation) {
    ExtractionRequest request;
    request.deleteDoubles = !arguments.has(OptionId::KeepDoubles);
    if (const std::string* separator = arguments.value(OptionId::Separator)) {
        request.separator = parseSeparatorOption(*separator).value_or(ListSeparator::OnePerLine);
    }
    const std::string* domains = arguments.value(OptionId::Domains);
    request.domainsPath = domains != nullptr ? *domains : invocation.programFolder + "/domains.ini";
    request.reading.includeSubfolders = arguments.has(OptionId::Recursive);
    request.reading.readDocuments = arguments.has(OptionId::Documents);
    request.reading.decodeText = arguments.has(OptionId::Decode);
    request.reading.skipUnreadable = arguments.has(OptionId::SkipUnreadable);
    request.collectSources = arguments.has(OptionId::Sources);
    request.reading.strictCheck = arguments.has(OptionId::Strict);
    request.collectRejected = arguments.has(OptionId::Rejected);
    return request;
}

// What is read: standard input ("-"), a file or a folder. False, with the reason printed, when
// SOURCE is none of them or cannot be looked at.
bool chooseSource(const ParsedCommand& arguments, const Invocation& invocation, ExtractionRequest& request,
                  std::ostream& err) {
    const std::string& source = arguments.operands().front();
    if (source == "-") {
        if (arguments.value(OptionId::Output) == nullptr) {
            printFailure(err, arguments,
                         "reading standard input (SOURCE -) needs -o FILE, or -o - for standard output");
            return false;
        }
        request.mode = ExtractionMode::SingleFile;
        request.selection = kStandardInputName;
        request.input = standardInput(invocation.input);
        return true;
    }
    const std::string path = absolutePath(source);
    const SourceKind found = sourceKind(path);
    switch (found.kind) {
    case SourceKind::Kind::Missing:
        printFailure(err, arguments, "No such file or folder: " + source);
        return false;
    case SourceKind::Kind::Unreadable:
        printFailure(err, arguments, "cannot read " + source + ": " + found.reason);
        return false;
    case SourceKind::Kind::Folder:
        request.mode = ExtractionMode::Directory;
        request.selection = directorySelection(path);
        return true;
    case SourceKind::Kind::File:
        request.mode = ExtractionMode::SingleFile;
        request.selection = path;
        return true;
    default:
        printFailure(err, arguments, path + " is neither a regular file nor a directory");
        return false;
    }
}

// Where the list goes: standard output ("-o -", its lines ending in LF through `lineEnds`), the file
// named, or (no -o) the job's own name beside the source.
void chooseOutput(const ParsedCommand& arguments, ExtractionRequest& request, LfLineEnds& lineEnds,
                  std::ostream& out) {
    const std::string* output = arguments.value(OptionId::Output);
    if (output != nullptr && *output == "-") {
        request.outputPath = kStandardOutputName;
        request.outputSink = [&out, &lineEnds](std::string_view bytes) -> std::optional<FileError> {
            return writeToStandardOutput(out, lineEnds.convert(bytes));
        };
    } else if (output != nullptr) {
        request.outputPath = absolutePath(*output);
    }
}

// The CSV files asked for (--sources, --rejected), each a file or standard output.
struct CsvFiles {
    std::optional<CsvDestination> sources;
    std::optional<CsvDestination> rejected;
    bool toStandardOutput = false; // one of them goes to standard output
};

// Checks the CSV files before the job, so that a refusal costs nothing; in a scanned folder they are
// left out of the scan. False, with the refusal printed, when one may not be written.
bool checkCsvFiles(const ParsedCommand& arguments, ExtractionRequest& request, CsvFiles& files,
                   std::ostream& err) {
    const bool listToStandardOutput = request.outputSink != nullptr;
    CsvJobFiles csvJob;
    csvJob.replace = arguments.has(OptionId::Yes);
    csvJob.listToStandardOutput = listToStandardOutput;
    if (!listToStandardOutput) {
        csvJob.listPath = !request.outputPath.empty() ? request.outputPath
                                                      : extractionOutputPath(request.mode, request.selection);
    }
    if (request.mode == ExtractionMode::SingleFile && arguments.operands().front() != "-") {
        csvJob.singleSource = request.selection;
    }
    if (request.mode == ExtractionMode::Directory) {
        csvJob.scannedFolder = directoryPrefix(request.selection);
        csvJob.subfolders = request.reading.includeSubfolders;
        // The list, too, is never written through a link over a file the job reads.
        const std::string* output = arguments.value(OptionId::Output);
        if (output != nullptr && !listToStandardOutput && linksToScannedFile(csvJob.listPath, csvJob)) {
            printFailure(err, arguments,
                         "-o " + *output + ": that is a file the job reads; give the list a name of its own");
            return false;
        }
    }
    const auto checkCsv = [&](OptionId id, std::optional<CsvDestination>& into) {
        const std::string* value = arguments.value(id);
        if (value == nullptr) {
            return true;
        }
        CsvDestination destination{"--" + std::string(declaredOption(id).longName), *value,
                                   *value == "-" ? std::string() : absolutePath(*value)};
        std::optional<std::string> refusal = refuseCsvDestination(destination, csvJob);
        if (!refusal && destination.toStandardOutput() && files.toStandardOutput) {
            refusal = "--sources - and --rejected - would both write to standard output: write one of them "
                      "to a file";
        }
        if (refusal) {
            printFailure(err, arguments, *refusal);
            return false;
        }
        if (destination.toStandardOutput()) {
            files.toStandardOutput = true;
        } else {
            if (request.mode == ExtractionMode::Directory) {
                request.leftOut.push_back(destination.absolutePath);
            }
            csvJob.otherCsvFiles.push_back(destination.absolutePath);
        }
        into = std::move(destination);
        return true;
    };
    return checkCsv(OptionId::Sources, files.sources) && checkCsv(OptionId::Rejected, files.rejected);
}

// The files skipped or passed over, one line each however deep the file lies (a long path is
// shortened in the middle), and a public suffix list that could not be read.
void reportLeftOut(const ExtractionOutcome& outcome, const ExtractionRequest& request,
                   const ParsedCommand& arguments, std::ostream& err) {
    const auto nameEach = [&](const std::vector<FileError>& files, std::string_view what) {
        for (const FileError& file : files) {
            errorLine(err, arguments)
                << terminalText(FileError{shortenedInMiddle(file.path), file.reason}.describe(what)) << "\n";
        }
    };
    nameEach(outcome.skipped, "skipped");
    nameEach(outcome.passedOver, "passed over");
    if (outcome.withoutSuffixList) {
        printError(err, arguments,
                   "the public suffix list " + request.publicSuffixPath +
                       " cannot be read: the domain table decides which domains are kept");
    }
}

// The job's end as the exit code, the CSV files written and the closing lines: the counts, or why it
// failed. `declined`: the file not replaced for want of --yes.
int reportOutcome(const ExtractionOutcome& outcome, const ExtractionRequest& request, const CsvFiles& csv,
                  const std::string& declined, const ParsedCommand& arguments, std::ostream& out,
                  std::ostream& err) {
    const bool listToStandardOutput = request.outputSink != nullptr;
    if (csv.rejected &&
        (outcome.status == ExtractionStatus::Written || outcome.status == ExtractionStatus::NothingFound)) {
        if (auto error = writeRejected(*csv.rejected, outcome, out)) {
            printFailure(err, arguments, error->describe("cannot write the rejected candidates to"));
            return kExitFailed;
        }
    }
    // With the list or a CSV on standard output, the report goes to stderr.
    std::ostream& report = listToStandardOutput || csv.toStandardOutput ? err : out;
    switch (outcome.status) {
    case ExtractionStatus::Written: {
        const LabelTexts labels = outcomeLabels(outcome);
        report << labels.headline.value_or("") << "\n" << labels.detail.value_or("") << "\n";
        if (const auto notice = oldSplitNotice(outcome)) {
            report << notice->text << "\n";
        }
        if (csv.sources) {
            if (auto error = writeSources(*csv.sources, outcome.sources, out)) {
                printFailure(err, arguments, error->describe("cannot write the sources file"));
                return kExitFailed;
            }
        }
        return kExitDone;
    }
    case ExtractionStatus::NothingFound: {
        const LabelTexts labels = outcomeLabels(outcome);
        report << labels.headline.value_or("") << "\n" << labels.detail.value_or("") << "\n";
        return kExitNothing;
    }
    case ExtractionStatus::WriteFailed:
        if (listToStandardOutput && outputError(out) == EPIPE) {
            return kExitDone; // the reader has all it wanted (| head)
        }
        break;
    default:
        break;
    }
    return reportFailure(outcome, declined, arguments, err);
}

} // namespace

int runExtract(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
               std::ostream& err) {
    ExtractionRequest request = requestFromOptions(arguments, invocation);
    if (!chooseSource(arguments, invocation, request, err)) {
        return kExitFailed;
    }
    LfLineEnds lineEnds;
    chooseOutput(arguments, request, lineEnds, out);
    CsvFiles csv;
    if (!checkCsvFiles(arguments, request, csv, err)) {
        return kExitFailed;
    }

    ProgressLine line(wantsProgress(arguments, invocation), err, invocation.progressInterval);
    ExtractObserver observer(arguments.has(OptionId::Yes), line, invocation.interrupted);
    const ExtractionOutcome outcome = extractAddresses(request, observer);
    line.clear();
    if (invocation.interrupted != nullptr && invocation.interrupted()) {
        return kExitInterrupted; // nothing more to say: the user stopped the run
    }
    reportLeftOut(outcome, request, arguments, err);
    return reportOutcome(outcome, request, csv, observer.declined(), arguments, out, err);
}

} // namespace orvane::cli
