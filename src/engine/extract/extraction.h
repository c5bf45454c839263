#pragma once

#include "engine/common/file_io.h"
#include "engine/common/step_hook.h"
#include "engine/documents/document_limits.h"
#include "engine/extract/address_sources.h"
#include "engine/extract/address_table.h"
#include "engine/extract/input_stream.h"
#include "engine/extract/public_suffixes.h"
#include "engine/extract/strict_check.h"
#include "engine/lists/list_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The extraction job: one source file, or every file of one folder, turned into one list file.
//
// Order of events, as the extraction window shows them:
//   checks (domain table, mode, selection; directory mode: listing, and the folder's old list:
//   askReplace when it is the output, else leaveOutOldList)
//   -> askReplace (another output exists) -> askProceed -> onBusy
//   -> per file i of N: onStage(Preloading), the file is read, onStage(Scanning) with its length n,
//      onStep(0 .. n)
//   -> onStage(Reformatting) -> onStage(TestingDomains) with c, onStep(0 .. c)
//   -> [onStage(DeletingDoubles) with c, onStep(0 .. c)] -> onStage(Saving) -> the outcome.
// Any check, question or failure ends the job early with its ExtractionStatus; the caller then shows
// the texts of extraction_messages.h and returns to idle.
//
// Directory mode reads and scans the files on a small pool of threads (one per core, at most 8) and
// takes their results in file order, so the list and the events are those of one pass; while file i
// is still being read, onStep(0) is called in its Preloading stage at least every 20 ms as a poll. A
// plain single file bigger than 64 MiB is cut into parts of about 1 MiB that the pool reads the same
// way; its Scanning steps then come as the parts are taken, and as polls while one is awaited.
// Standard input, and a single file with decodeText, are read in parts of 1 MiB on the calling thread,
// each part's addresses trimmed, tested and taken into the list as they come.
// A document or archive that cannot be read (ReadingOptions::readDocuments) ends the job as
// SourceUnreadable, its path then "file/member" when a member is broken. Documents are read by a
// reader process of their own, one per worker, within ExtractionRequest::documentLimits: a document
// that makes the reader crash or pass a limit is unreadable the same way ("the PDF reader stopped:
// it needed more than 1 GiB"), and a cancel kills the reader at once. With skipUnreadable, any
// source or subfolder that cannot be read is named in ExtractionOutcome::skipped instead.
//
// How a window shows it: before answering askProceed it puts beforeProceedLabels() into its status
// lines; onBusy: busyLabels(); onStage: stageLabels(); onStep: extractionBars() of the current stage
// (and its own throttled repaint and Escape check); at the end outcomeMessage(), outcomeLabels() and,
// once idle again, oldSplitNotice().

enum class ExtractionMode { None, SingleFile, Directory };

inline constexpr std::size_t kDirectoryFileCapacity = 500'000;

// The selection of a folder as the extraction window holds it: the folder's path followed by the path
// separator and " *.*", or by " *.*" alone when it already ends with a separator (the root "/").
std::string directorySelection(std::string_view folder);

// The folder of a directory selection, with exactly one closing separator ("/home/me/mail/").
std::string directoryPrefix(std::string_view selection);

// The list file a job writes: single-file mode: the selection less its last four characters, then
// " - Extracted.txt"; directory mode: the folder, then "Directory  - Extracted.txt".
std::string extractionOutputPath(ExtractionMode mode, std::string_view selection);

// Reading beyond the plain bytes of the chosen files. Every option is off by default, and with all of
// them off a job reads exactly as described above.
struct ReadingOptions {
    bool includeSubfolders = false; // directory mode: each folder's files, then its subfolders, depth first
    bool readDocuments = false;     // the text inside office documents, archives and PDF files
    bool decodeText = false;     // UTF-16, mail transfer encodings, HTML and percent references, [at]/[dot]
    bool skipUnreadable = false; // a file that cannot be read is skipped and named, not the end of the job
    bool strictCheck = false;    // keep only well-formed addresses (see StrictCheck)
};

// A candidate that the strict check or the domain table left out, for `orvane-cli extract --rejected`
// and the extraction window's end message.
struct RejectedCandidate {
    std::string candidate; // as found, before trimming
    DropRule rule = DropRule::DomainTable;
    std::string file; // relative to the chosen folder, as in --sources
};

// Receives the finished list's bytes instead of a file (orvane-cli extract -o -).
using ListSink = std::function<std::optional<FileError>(std::string_view bytes)>;

struct ExtractionRequest {
    ExtractionMode mode = ExtractionMode::None;
    // A file path (single-file mode), or a directorySelection() (directory mode).
    std::string selection;
    bool deleteDoubles = true;
    ListSeparator separator = ListSeparator::OnePerLine;
    // The domain extension table to load (domains.ini of the program folder).
    std::string domainsPath;
    ReadingOptions reading;
    // The list file to write instead of the derived name (orvane-cli extract -o FILE); empty: derived.
    std::string outputPath;
    // When set, the list's bytes go here and no file is written (outputPath is then only its name): no
    // question about an existing file, and no old-split notice.
    ListSink outputSink;
    // Single-file mode: read this stream instead of `selection` (orvane-cli extract -, standard input);
    // `selection` is then only the name shown. It is read and scanned in parts, so that memory stays
    // bounded whatever its length; its length is not known before the end (the Scanning stage has
    // total 1, and its steps are polls).
    InputStream input;
    // Fill ExtractionOutcome::sources.
    bool collectSources = false;
    // Directory mode: files the caller writes after the job (absolute paths, made normal), left out
    // of the scan wherever they lie in the folder, so that a report of an earlier run is never read
    // back as a source (orvane-cli extract --sources).
    std::vector<std::string> leftOut;
    // Fill ExtractionOutcome::rejected.
    bool collectRejected = false;
    // The public suffix list of the strict check; when it cannot be read the domain table decides.
    std::string publicSuffixPath{kPublicSuffixListPath};
    // How many threads read and scan: 0 chooses one per core this process may use, at most 8; 1 reads
    // every file in turn on the calling thread. The list is the same whatever the number.
    std::size_t workers = 0;
    // Capacities and the limits of reading one document; lowered only by tests.
    std::size_t addressCapacity = AddressTable::kDefaultCapacity;
    std::size_t fileCapacity = kDirectoryFileCapacity;
    DocumentLimits documentLimits;
};

// The stage multiplier m of the progress bars: 3 when doubles are deleted, 2 otherwise.
inline int stageMultiplier(const ExtractionRequest& request) {
    return request.deleteDoubles ? 3 : 2;
}

enum class ExtractionStage {
    Preloading,      // file i is about to be read
    Scanning,        // file i is read; onStep runs over its positions
    Reformatting,    // trimming all entries; no steps, cannot be cancelled
    TestingDomains,  // onStep runs over the entries
    DeletingDoubles, // only with deleteDoubles; onStep runs over the entries
    Saving,          // counting and writing; no steps
};

struct StageInfo {
    ExtractionStage stage = ExtractionStage::Preloading;
    std::size_t fileIndex = 0; // i, from 1 (Preloading, Scanning)
    std::size_t fileCount = 0; // N (1 in single-file mode)
    // Preloading, Scanning: the file's name in directory mode (its path relative to the chosen folder
    // with subfolders), its full path in single-file mode.
    std::string_view fileName;
    // The bars' n or c: Scanning: the text's length, or 1 when empty. TestingDomains, DeletingDoubles:
    // the table's count c, or 1 when empty. Other stages: 1.
    std::uint64_t total = 1;
    // The whole job by bytes: the sizes of the files read so far and of all files taken (as listed).
    std::uint64_t jobBytesDone = 0;
    std::uint64_t jobBytesTotal = 0;
};

// What the job asks and tells while it runs. All calls come from the calling thread, inside
// extractAddresses().
class ExtractionObserver {
public:
    virtual ~ExtractionObserver() = default;

    // The output file exists already; in directory mode also the folder's old
    // "Directory  - Extracted.txt" when that is the output (Yes then leaves it out of the scan as
    // well). No ends the job.
    virtual bool askReplace(const std::string& outputPath) = 0;
    // Directory mode, the list written elsewhere (ExtractionRequest::outputPath or outputSink): the
    // folder holds its old "Directory  - Extracted.txt". True leaves it out of the scan (it is a list
    // Orvane made, not a source); false reads it like the other files.
    virtual bool leaveOutOldList(const std::string& /*oldListPath*/) { return true; }
    // The start question, with N files (1 in single-file mode). No ends the job.
    virtual bool askProceed(ExtractionMode mode, std::size_t fileCount) = 0;
    // The user confirmed: the busy part begins (the window shows its busy layout; directory mode:
    // bar3, the total bar, gets the maximum m x N).
    virtual void onBusy(ExtractionMode /*mode*/, std::size_t /*fileCount*/) {}
    virtual void onStage(const StageInfo& /*stage*/) {}
    // Progress of the current stage: `done` positions (Scanning) or entries passed (the two passes).
    // Called with 0 first and the total last, in between at a stride (every 64 KiB of text, every
    // 4096 entries): cheap enough to do nothing but compare a clock. false cancels the job at once.
    // In Preloading it is a poll (done 0) while a file is read on another thread.
    virtual bool onStep(std::uint64_t /*done*/) { return true; }
};

enum class ExtractionStatus {
    Written,             // the list file was written
    NothingFound,        // no address survived: nothing written
    DomainsMissing,      // domains.ini cannot be opened
    DomainsUnreadable,   // domains.ini opened, reading failed
    TooManyDomainLines,  // more than 500 lines remain after the dropping rule
    NoMode,              // the mode is neither of the two
    NoSelection,         // the selection is empty
    OutputNameTooShort,  // single file: the name is too short to form its list file's name beside it
    ReplaceDeclined,     // the user kept the existing output file
    DirectoryUnreadable, // the folder no longer exists or cannot be listed
    NoFiles,             // no regular file in the folder (or only the replaced old list)
    TooManyFiles,        // more than the folder capacity
    ProceedDeclined,     // the user answered No to the start question
    Cancelled,           // onStep returned false
    SourceLocked,        // a source file is busy (open elsewhere with a lock)
    SourceNotFound,      // a source file cannot be opened
    SourceUnreadable,    // a source file was opened, but reading it failed
    TooManyAddresses,    // more than the address capacity were found
    WriteFailed,         // the list file could not be written (an existing one is left whole)
};

struct ExtractionOutcome {
    ExtractionStatus status = ExtractionStatus::Written;
    ExtractionMode mode = ExtractionMode::None;
    std::string outputPath;         // once built (from the mode checks on)
    std::size_t fileCount = 0;      // N, once known
    std::size_t written = 0;        // w (Written)
    bool oldSplit = false;          // Written, and split files of the new list lie beside it
    std::size_t limit = 0;          // the capacity passed: TooManyDomainLines, TooManyFiles, TooManyAddresses
    std::optional<FileError> error; // the path and reason of every file-system failure
    // ReadingOptions::skipUnreadable: what was skipped, in the order met, with the reason.
    std::vector<FileError> skipped;
    // ReadingOptions::readDocuments: the archives and documents nested too deep to be opened, in the
    // order met, with the reason; their text is not in the list. Always named, skipping or not.
    std::vector<FileError> passedOver;
    // ExtractionRequest::collectSources and Written: one per written address, in list order.
    AddressSources sources;
    // ExtractionRequest::collectRejected, Written or NothingFound: every candidate left out by the
    // strict check or the domain table, in the order found.
    std::vector<RejectedCandidate> rejected;
    // The strict check ran without the public suffix list (it could not be read): the domain table
    // decided.
    bool withoutSuffixList = false;
};

// Runs the whole job. Nothing is written unless the status is Written; an existing output file is
// only ever replaced atomically by a complete new one.
ExtractionOutcome extractAddresses(const ExtractionRequest& request, ExtractionObserver& observer);

// Marks every later copy of an entry with "N" (the first occurrence survives). Removed and empty
// entries are passed over. Hook as in testDomainExtensions(); false stops at once and gives false.
bool removeDoubles(AddressTable& table, const StepHook& hook = {});

} // namespace orvane
