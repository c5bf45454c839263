// The scanner and the extraction pipeline against a plain model: a literal left and right walk from
// every "@", the trim loop, the ordered domain test and the pairwise doubles removal. The input's
// first byte chooses the options, the second the block size of a scan in blocks; with bit 1 of the
// first a domains.ini of its own follows up to a NUL (else a small fixed one is used); the rest is
// the text of the source file. Each stage of the engine is compared with the model (the scan also
// block by block), then the whole job is run on the text as a file.
#include "domain_model.h"
#include "fuzz_support.h"
#include "list_model.h"

#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction.h"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::fuzz;

constexpr std::string_view kFixedDomains = "com\r\nDE\r\nco\r\nuk\r\norg\r\ninfo\r\nhu\r\nx\r\n";

bool isAddressCharacter(char c) {
    return std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_-.").find(c) !=
           std::string_view::npos;
}

// The scan with 1-based positions. The walk to the left also takes "+", but a "+" directly left of
// the "@" ends it at once, and leading "+" are left out of the candidate. The marker test looks left
// of the candidate so taken, reading CR as a blank.
std::vector<std::string> modelScan(std::string_view text) {
    std::string prepared(text);
    for (char& c : prepared) {
        if (c == '\r') {
            c = ' ';
        }
    }
    const std::size_t n = prepared.size();
    const auto at = [&](std::size_t position) { return prepared[position - 1]; };
    const std::vector<std::string_view> markers13 = {
        "Message-ID: <", "Message-id: <", "Message ID: <", "Message id: <", "Message Id: <", "Message-Id: <",
        "ith SMTP id <", "th ESMTP id <", "n-Reply-To: <", "n-reply-to: <", "References: <"};
    std::vector<std::string> found;
    for (std::size_t p = 1; p <= n; ++p) {
        if (at(p) != '@') {
            continue;
        }
        std::size_t left = p - 1;
        if (!(left >= 1 && at(left) == '+')) {
            while (left >= 1 && (isAddressCharacter(at(left)) || at(left) == '+')) {
                --left;
            }
        }
        std::size_t start = left + 1;
        while (start < p && at(start) == '+') {
            ++start;
        }
        std::size_t right = p + 1;
        while (right <= n && isAddressCharacter(at(right))) {
            ++right;
        }
        const std::size_t delimiter = start - 1;
        if (right <= n && delimiter >= 13) {
            bool marked = false;
            for (const std::string_view marker : markers13) {
                marked = marked || prepared.substr(delimiter - 13, 13) == marker;
            }
            marked = marked || prepared.substr(delimiter - 7, 7) == "(IDENT:";
            marked = marked || prepared.substr(delimiter - 6, 6) == "title=";
            if (marked) {
                continue;
            }
        }
        const std::size_t length = right - start;
        if (length >= 5 && start != p && right - 1 != p && at(p + 1) != '.') {
            found.push_back(modelLower(prepared.substr(start - 1, length)));
        }
    }
    return found;
}

bool isTrimCharacter(char c) {
    return c == '.' || c == '-' || c == '_';
}

std::string modelReformat(std::string entry) {
    while (!entry.empty() && entry != "N") {
        const bool front = isTrimCharacter(entry.front());
        if (!front && !isTrimCharacter(entry.back())) {
            break;
        }
        if (entry.size() <= 6) {
            return "N";
        }
        entry.erase(front ? entry.begin() : entry.end() - 1);
    }
    return entry;
}

// Every later copy of an entry becomes "N"; removed and empty entries are passed over.
void modelRemoveDoubles(std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == "N" || entries[i].empty()) {
            continue;
        }
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j] == entries[i]) {
                entries[j].assign(1, 'N');
            }
        }
    }
}

std::vector<std::string> entriesOf(const AddressTable& table) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
        entries.emplace_back(table.entry(i));
    }
    return entries;
}

// The hook of a whole scan: 0 first, then rising by at most the stride, last the length (1 when empty).
void checkScanHook(const std::vector<std::uint64_t>& calls, std::size_t length) {
    expectTrue("scan hook: 0 first", !calls.empty() && calls.front() == 0);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        expectTrue("scan hook: rising by at most the stride",
                   calls[i - 1] < calls[i] && calls[i] - calls[i - 1] <= kScanStepStride);
    }
    expectTrue("scan hook: the length last", calls.back() == std::max<std::size_t>(length, 1));
}

// The source read in blocks of `blockSize` bytes: each block's text is what was kept of the previous
// one (from carryStart() on) followed by the new bytes, its "@"s examined from where the last block
// left off.
std::vector<std::string> scanInBlocks(std::string_view source, std::size_t blockSize) {
    AddressTable table;
    std::string carry;
    std::uint64_t carryOffset = 0;
    std::size_t from = 0;
    std::size_t read = 0;
    while (true) {
        const std::string_view fresh = source.substr(read, blockSize);
        read += fresh.size();
        const std::string text = carry + std::string(fresh);
        const ScanWindow window{text, carryOffset, from, read == source.size()};
        const BlockScan scan = scanBlock(window, table);
        expectTrue("scanBlock completes", scan.result == ScanResult::Completed);
        if (window.endsSource) {
            break;
        }
        expectTrue("scanBlock: resumes within its text",
                   scan.resumeAt >= from && scan.resumeAt <= text.size());
        const std::size_t keep = carryStart(text, scan.resumeAt);
        expectTrue("carryStart: at or before the resume position", keep <= scan.resumeAt);
        carry = text.substr(keep);
        carryOffset += keep;
        from = scan.resumeAt - keep;
    }
    return entriesOf(table);
}

class YesObserver : public ExtractionObserver {
public:
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override { return true; }
};

void checkJob(const std::string& text, const std::string& domains, const std::vector<std::string>& entries,
              bool deleteDoubles, ListSeparator separator) {
    const std::string& folder = emptyScratchFolder();
    writeBytes(folder + "/domains.ini", domains);
    writeBytes(folder + "/mail.txt", text);
    ExtractionRequest request;
    request.mode = ExtractionMode::SingleFile;
    request.selection = folder + "/mail.txt";
    request.deleteDoubles = deleteDoubles;
    request.separator = separator;
    request.domainsPath = folder + "/domains.ini";
    YesObserver observer;
    const ExtractionOutcome outcome = extractAddresses(request, observer);

    std::vector<std::string> survivors;
    for (const std::string& entry : entries) {
        if (entry != "N" && !entry.empty()) {
            survivors.push_back(entry);
        }
    }
    if (survivors.empty()) {
        expectTrue("job: nothing found", outcome.status == ExtractionStatus::NothingFound);
        expectTrue("job: nothing written", folderContents(folder).count("mail - Extracted.txt") == 0);
        return;
    }
    expectTrue("job: written", outcome.status == ExtractionStatus::Written);
    expectEqual("job: count", std::to_string(survivors.size()), std::to_string(outcome.written));
    expectEqual("job: the list file", modelFormatList(survivors, separator),
                folderContents(folder)["mail - Extracted.txt"]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t flags = input.byte();
    const bool deleteDoubles = (flags & 1) != 0;
    const std::string domains((flags & 2) != 0 ? input.section() : kFixedDomains);
    const auto separator = static_cast<ListSeparator>((flags >> 2) % 3);
    const std::size_t smallCapacity = (flags >> 4) % 8;
    const std::size_t blockSize = 1 + input.byte() % 64;
    const std::string text(input.rest());

    const ModelDomains modelTable = modelDomains(domains);
    const DomainLoadOutcome table = parseDomainExtensions(domains);
    if (modelTable.tooManyLines || table.status != DomainLoadStatus::Loaded) {
        return 0; // the domain table target checks the table itself
    }

    std::vector<std::string> expected = modelScan(text);
    AddressTable addresses;
    std::vector<std::uint64_t> calls;
    const ScanResult scanned = scanText(text, addresses, [&](std::uint64_t done) {
        calls.push_back(done);
        return true;
    });
    expectTrue("scanText completes", scanned == ScanResult::Completed);
    checkScanHook(calls, text.size());
    expectEqual("scanText", expected, entriesOf(addresses));

    expectEqual("scanBlock, blocks of " + std::to_string(blockSize) + " bytes", expected,
                scanInBlocks(text, blockSize));

    AddressTable small(smallCapacity);
    const ScanResult cut = scanText(text, small);
    expectTrue("scanText into a small table: TableFull exactly when more are found",
               (cut == ScanResult::TableFull) == (expected.size() > smallCapacity));
    expectEqual("scanText into a small table",
                std::vector<std::string>(
                    expected.begin(),
                    expected.begin() + static_cast<std::ptrdiff_t>(std::min(expected.size(), smallCapacity))),
                entriesOf(small));

    for (std::string& entry : expected) {
        entry = modelReformat(entry);
    }
    reformatAddresses(addresses);
    expectEqual("reformatAddresses", expected, entriesOf(addresses));

    for (std::string& entry : expected) {
        entry = modelDomainTest(entry, modelTable.extensions);
    }
    expectTrue("testDomainExtensions runs to its end", testDomainExtensions(addresses, table.table));
    expectEqual("testDomainExtensions", expected, entriesOf(addresses));

    if (deleteDoubles) {
        modelRemoveDoubles(expected);
        expectTrue("removeDoubles runs to its end", removeDoubles(addresses));
        expectEqual("removeDoubles", expected, entriesOf(addresses));
    }

    checkJob(text, domains, expected, deleteDoubles, separator);
    return 0;
}
