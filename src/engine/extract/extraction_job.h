#pragma once

#include "engine/extract/candidate_filter.h"
#include "engine/extract/directory_listing.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction.h"
#include "engine/extract/kept_list.h"
#include "engine/extract/source_reader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A list file written while the sources of a job come in (see startStreamedList).
struct StreamedList {
    AtomicFileWriter writer;
    std::optional<FileError> error; // the first failure: nothing more is written
};

// The state the phases of one extraction job share (see extractAddresses()). Internal to the engine.
struct ExtractionJob {
    ExtractionJob(const ExtractionRequest& jobRequest, ExtractionObserver& jobObserver)
        : request(jobRequest), observer(jobObserver), table(jobRequest.addressCapacity) {}

    const ExtractionRequest& request;
    ExtractionObserver& observer;
    ExtractionOutcome outcome;
    ExtensionTable domains;
    // The strict check's list (empty without the check, or when it cannot be read).
    PublicSuffixList suffixes;
    // Directory mode: the chosen folder with its closing "/", and the files taken.
    std::string prefix;
    SourceFiles files;
    // Single-file mode: the one file (its full path, or the name of the text given).
    std::string singleName;
    AddressTable table;
    // With collectSources: the text each address came from, indexed by the table's origins.
    std::vector<std::string> origins;
    // The pool trimmed and domain-tested each file's addresses already (both work on each address
    // alone, so the result is that of the passes over the whole table).
    bool filteredOnPool = false;
    // The list as the pool builds it while the sources come in (then the table stays empty).
    std::optional<KeptList> kept;
    // The list file written while the sources come in, from the kept list (see startStreamedList).
    std::optional<StreamedList> streamed;

    // Each candidate is trimmed and tested in one pass that may drop it for a reason (see
    // filterCandidates); otherwise the two passes of the plain job run one after the other.
    bool judgesEachCandidate() const { return request.reading.strictCheck || request.collectRejected; }
    // Every entry's text of origin is kept (for the sources or the rejected candidates).
    bool tracksOrigins() const { return request.collectSources || request.collectRejected; }
    // The entries found so far, removed ones included (what the address capacity counts).
    std::size_t entriesTaken() const { return kept ? kept->offered() : table.size(); }
    bool singleFile() const { return request.mode == ExtractionMode::SingleFile; }
    // Ends the job with `status`; gives false so that a phase can `return job.stop(...)`.
    bool stop(ExtractionStatus status) {
        outcome.status = status;
        return false;
    }
};

// The phases, in order; each gives false when the job ended (outcome.status says how).
// Domain table, mode and selection, the output's name, the listing and the two questions.
bool checkAndAsk(ExtractionJob& job);
// Every source read and scanned into job.table, with the progress of each file.
bool scanSources(ExtractionJob& job);
// Trimming, the domain test and doubles removal (and the sources of the addresses kept).
bool filterAddresses(ExtractionJob& job);
// The list written (or handed to the sink).
bool saveList(ExtractionJob& job);

// Trims and tests the entries of `table` (all of one job, or of one of its sources on a worker) as
// the job asks: the two plain passes, or filterCandidates with the strict check of the worker.
bool filterTable(const ExtractionJob& job, AddressTable& table, StrictCheck* strict,
                 std::vector<Rejection>* rejected, const StepHook& hook);
// A table made ready for the job's scan: origins tracked, cut words marked, as the job needs them.
void prepareTable(const ExtractionJob& job, AddressTable& table);
// Keeps the rejections of a source in the outcome, each named by `fileOf` its origin.
void keepRejections(ExtractionJob& job, const std::vector<Rejection>& rejections,
                    const std::function<std::string(std::uint32_t origin)>& fileOf);

// With a kept list and no sink: the list file is opened now and the kept bytes go to it as they
// grow, so that at the end little is left to write and flush. Nothing is named before the end: a
// job that stops leaves no trace, and an existing list is replaced only by the complete new one.
void startStreamedList(ExtractionJob& job);
// Writes the kept bytes that came since the last write, once they are at least `atLeast`.
void streamKeptBytes(ExtractionJob& job, std::size_t atLeast);

} // namespace orvane
