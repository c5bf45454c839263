#include "engine/lists/list_operation_frame.h"

#include "engine/common/codepage.h"
#include "engine/lists/entry_set.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace orvane {

namespace {

// Bytes examined between two polls of the observer while a list loads.
constexpr std::size_t kLoadChunk = 64 * 1024;

enum ByteClass : unsigned char { kOther, kLineFeed, kCarriageReturn, kSeparator };

constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> table{};
    table['\n'] = kLineFeed;
    table['\r'] = kCarriageReturn;
    table[';'] = kSeparator;
    table[','] = kSeparator;
    return table;
}();

// Counts of one pass over the bytes: enough to show a running count and to stop early when a list
// is too big, before its entries are built.
struct ByteCounts {
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t crLfPairs = 0;
    std::uint64_t separators = 0;

    std::uint64_t lineEnds() const { return lineFeeds + carriageReturns - crLfPairs; }
};

void countChunk(std::string& bytes, std::size_t begin, std::size_t end, bool lowerCase, ByteCounts& counts) {
    unsigned char* data = reinterpret_cast<unsigned char*>(bytes.data());
    for (std::size_t i = begin; i < end; ++i) {
        unsigned char c = data[i];
        if (lowerCase) {
            c = kLowerCp1252[c];
            data[i] = c;
        }
        switch (kByteClass[c]) {
        case kOther:
            break;
        case kLineFeed:
            ++counts.lineFeeds;
            counts.crLfPairs += (i > 0 && data[i - 1] == '\r') ? 1 : 0;
            break;
        case kCarriageReturn:
            ++counts.carriageReturns;
            break;
        case kSeparator:
            ++counts.separators;
            break;
        }
    }
}

} // namespace

ListOperationResult outOfMemory(const std::string& actionPath) {
    ListOperationResult result;
    result.outcome = ListOperationOutcome::Failed;
    result.error = FileError{actionPath, std::strerror(ENOMEM)};
    result.message = result.error->describe("Not enough memory for the operation on the action list file");
    return result;
}

std::string capacityReason(std::string_view lists) {
    return std::string(lists) + " more than " + groupedNumber(kOperationTableCapacity) +
           " entries, the most a list operation can hold";
}

ListOperationFrame::ListOperationFrame(ListOperation operation, const std::string& actionPath,
                                       const ListOperationOptions& options, ListOperationObserver& observer)
    : m_operation(operation), m_actionPath(actionPath), m_options(options), m_observer(observer) {}

bool ListOperationFrame::step(std::uint64_t value) {
    if (m_observer.step(value)) {
        return true;
    }
    m_stopped = ListOperationResult{};
    m_stopped.outcome = ListOperationOutcome::Cancelled;
    m_stopped.message = listtext::kCanceledByUser;
    return false;
}

std::optional<ListContents> ListOperationFrame::load(const std::string& path, bool lowerCase,
                                                     std::uint64_t numberOffset, std::size_t capacity,
                                                     std::string_view what, std::string_view capacityReason) {
    if (!step(numberOffset + 1)) {
        return std::nullopt;
    }
    std::string bytes;
    // Each chunk is lower-cased and counted as soon as it is read, while it is in the cache: enough to
    // show a running count and to stop early when a list is too big, before its entries are built.
    ByteCounts counts;
    bool tooManyLines = false;
    bool stoppedReading = false;
    const auto visit = [&](std::size_t begin, std::size_t end) {
        for (; begin < end; begin += kLoadChunk) {
            countChunk(bytes, begin, std::min(end, begin + kLoadChunk), lowerCase, counts);
            // With two lines or more every line is one entry.
            if (counts.lineEnds() > capacity) {
                tooManyLines = true;
                return false;
            }
            if (!step(numberOffset + std::max<std::uint64_t>(1, counts.lineEnds()))) {
                return false;
            }
        }
        return true;
    };
    FileIdentity identity;
    if (const auto tooBig = oversizedListFile(path, capacity)) {
        m_stopped = failed(*tooBig, "Cannot load the " + std::string(what) + " file");
        return std::nullopt;
    }
    if (const auto error = readWholeFile(path, bytes, visit, stoppedReading, &identity)) {
        m_stopped = failed(*error, "Cannot read the " + std::string(what) + " file");
        return std::nullopt;
    }
    if (path == m_actionPath) {
        m_actionLoaded = identity;
    }
    const auto tooMany = [&] {
        m_stopped = failed(FileError{path, std::string(capacityReason)},
                           "Cannot load the " + std::string(what) + " file");
        return std::nullopt;
    };
    if (tooManyLines) {
        return tooMany();
    }
    if (stoppedReading) {
        return std::nullopt;
    }
    // One line is split at every separator, each giving one entry: refuse before building them.
    const bool oneLine =
        counts.lineEnds() == 0 || (counts.lineEnds() == 1 && (bytes.back() == '\n' || bytes.back() == '\r'));
    if (oneLine && counts.separators > capacity) {
        return tooMany();
    }
    // A zero-byte file parses as one empty entry but holds nothing that would fill a table.
    const bool empty = bytes.empty();
    ListContents list;
    const std::size_t expected =
        static_cast<std::size_t>(oneLine ? counts.separators + 1 : counts.lineEnds() + 1);
    const StepHook none;
    switch (parseListInto(list, std::move(bytes), empty ? SIZE_MAX : capacity, none,
                          ListContents::kLongestEntry, expected)) {
    case ParseStatus::Done:
    case ParseStatus::Stopped:
        break;
    case ParseStatus::TooManyEntries:
        return tooMany();
    case ParseStatus::EntryTooLong:
        m_stopped =
            failed(FileError{path, entryTooLongReason()}, "Cannot load the " + std::string(what) + " file");
        return std::nullopt;
    }
    if (!step(numberOffset + list.size())) {
        return std::nullopt;
    }
    return list;
}

std::optional<EntryTable> ListOperationFrame::loadTable(ListOperationStage stage, const std::string& path,
                                                        std::string_view what) {
    m_observer.stageStarted(stage, 0);
    auto list = load(path, true, 0, kOperationTableCapacity, what, capacityReason("it holds"));
    if (!list) {
        return std::nullopt;
    }
    EntryTable table;
    table.append(std::move(*list));
    return table;
}

// The pairwise duplicate purge marked every later copy of an entry; keeping the first occurrence in
// a set gives the same marks in one pass. An entry "N" is left to the save, which never writes it.
bool ListOperationFrame::purgeDoubles(EntryTable& table) {
    const std::size_t count = table.size();
    m_observer.stageStarted(ListOperationStage::PurgingDoubles, count);
    EntrySet seen(table, count);
    return seen.forEachHashed(table, count, [&](std::size_t index, std::uint64_t hash) {
        if (!seen.insert(index, hash)) {
            table.remove(index);
        }
        return stepAtStride(index + 1, count);
    });
}

ListOperationResult ListOperationFrame::saveAndReload(EntryTable table) {
    // When the saved file loads back as exactly the entries kept, the list loaded back is known
    // without parsing the file again: a table of one list is written from the table in pieces and
    // keeps its own bytes; a merged table is written from the bytes built with the place of each
    // entry noted. Otherwise the new file is built and read back before anything is written, so that
    // a list that would not load back (more entries than an operation holds) is refused with every
    // file left as it was.
    const bool reloadsAsKept = table.reloadsAsKept(m_options.separator);
    const bool inPlace = reloadsAsKept && table.listCount() == 1;
    ListContents saved;
    if (reloadsAsKept && !inPlace) {
        saved = table.formatKept(m_options.separator);
        table = EntryTable{};
    } else if (!reloadsAsKept) {
        std::string bytes = table.format(m_options.separator);
        table = EntryTable{};
        saved = parseList(std::move(bytes));
        if (saved.size() > kOperationTableCapacity) {
            return failed(FileError{m_actionPath, "saved this way it would hold more than " +
                                                      groupedNumber(kOperationTableCapacity) + " entries"},
                          "Cannot save the action list file");
        }
    }

    // A list the user may not write, or one that another program changed since it was loaded, is
    // refused before its backup is made: nothing changes.
    if (auto error = checkWritable(m_actionPath)) {
        return failed(*error, "Cannot save the action list file");
    }
    if (m_actionLoaded && fileIdentityOf(m_actionPath) != m_actionLoaded) {
        return failed(FileError{m_actionPath, kChangedSinceLoadedReason}, "Cannot save the action list file");
    }
    WriteOptions writeOptions;
    writeOptions.unchangedFrom = m_actionLoaded;

    ListOperationResult result;
    m_observer.stageStarted(ListOperationStage::BackingUp, 0);
    const std::string backup = backupPath(m_actionPath);
    // A backup path equal to the action path (a name ending in "bak") would be the list itself.
    if (m_options.backup && backup != m_actionPath) {
        if (!liesBeside(backup, m_actionPath)) {
            return failed(FileError{m_actionPath, "the name is too short to name a backup file beside it"},
                          "Cannot back up the action list file");
        }
        // A byte copy with the list's own permission bits (a private list keeps a private backup).
        if (const auto error = copyFileAtomically(m_actionPath, backup)) {
            return failed(*error, error->path == m_actionPath ? "Cannot back up the action list file"
                                                              : "Cannot write the backup file");
        }
        result.backupPath = backup;
    }

    m_observer.stageStarted(ListOperationStage::Saving, 0);
    if (inPlace) {
        AtomicFileWriter writer;
        std::optional<FileError> error = writer.open(m_actionPath, writeOptions);
        if (!error) {
            table.writeFormatted(m_options.separator, kReadChunk, [&](std::string_view piece) {
                error = writer.write(piece);
                return !error;
            });
        }
        if (!error) {
            error = writer.commit();
        }
        if (error) {
            return failed(*error, "Cannot save the action list file");
        }
        saved = table.takeKept(m_options.separator);
        saved.setFileIdentity(writer.committed().value_or(FileIdentity{}));
    } else {
        std::optional<FileIdentity> committed;
        if (const auto error = writeFileAtomically(m_actionPath, saved.bytes(), writeOptions, &committed)) {
            return failed(*error, "Cannot save the action list file");
        }
        saved.setFileIdentity(committed.value_or(FileIdentity{}));
    }

    m_observer.stageStarted(ListOperationStage::LoadingNewActionList, 0);
    result.outcome = ListOperationOutcome::Done;
    result.message = listtext::closingText(m_operation);
    result.reloaded = std::move(saved);
    return result;
}

std::optional<ListOperationResult> ListOperationFrame::refuseReadOnlyAction() {
    const auto error = checkWritable(m_actionPath);
    if (error && error->reason == kReadOnlyReason) {
        return failed(*error, "Cannot save the action list file");
    }
    return std::nullopt;
}

std::optional<ListOperationResult> ListOperationFrame::lockActionList() {
    bool gaveUp = false;
    const auto error = m_lock.acquire(
        m_actionPath, [&] { return m_observer.waitForActionList(m_actionPath); }, gaveUp);
    if (error) {
        return failed(*error, "Cannot lock the action list file");
    }
    if (gaveUp) {
        return failed(FileError{m_actionPath, kListBusyReason}, "Cannot change the action list file");
    }
    return std::nullopt;
}

ListOperationResult ListOperationFrame::refused(std::string_view message) {
    ListOperationResult result;
    result.outcome = ListOperationOutcome::Refused;
    result.message = message;
    return result;
}

ListOperationResult ListOperationFrame::failed(const FileError& error, std::string_view what) {
    ListOperationResult result;
    result.outcome = ListOperationOutcome::Failed;
    result.message = error.describe(what);
    result.error = error;
    return result;
}

ListOperationResult ListOperationFrame::stopped() {
    return std::move(m_stopped);
}

} // namespace orvane
