// Sources read in parts (standard input, and every text file with decoding on): whatever the part size,
// an address or an encoded run that crosses a cut is found exactly once and decodes as in the whole,
// so the addresses are those of the whole input, in its order; and an extraction job that streams
// holds no table of every address.
#include "engine/common/number_text.h"
#include "engine/document_fixtures.h"
#include "engine/documents/text_decoder.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction.h"
#include "engine/extract/source_reader.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using namespace std::string_literals;

// Copies the table's entries, in table order, into a vector that can be compared.
std::vector<std::string> entriesOf(const AddressTable& table) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
        entries.emplace_back(table.entry(i));
    }
    return entries;
}

// What scanning the whole input gives, decoded first with `decode`.
std::vector<std::string> wholeScan(std::string_view input, bool decode) {
    // The reference result scans the whole input at once, after decoding it whole when decode is
    // set.
    TextDecoder decoder;
    AddressTable table;
    EXPECT_EQ(scanText(decode ? decoder.decode(input) : input, table), ScanResult::Completed);
    return entriesOf(table);
}

std::vector<std::string> streamedScan(std::string_view input, bool decode, std::size_t part) {
    // The reader reads part bytes at a time, with documents off. The scan must report status Read
    // and a length equal to the whole input, meaning the stream was consumed to its end.
    SourceReader reader(TextOptions{.documents = false, .decode = decode}, {}, part);
    AddressTable table;
    const SourceScan scan = reader.scanStream(inputOf(input), "(standard input)", table, {});
    EXPECT_EQ(scan.status, SourceStatus::Read);
    EXPECT_EQ(scan.length, input.size());
    return entriesOf(table);
}

// The input mixes mail headers, a base64 body, a quoted-printable soft line break, HTML entities
// and markup, a parenthesised ident, a doubled "@", a hyphen broken across lines, and bracketed
// markers. Cuts therefore fall inside each kind of encoded run.
const std::string kMail =
    "From ann@example.com Mon\r\nMessage-ID: <id.1@host.example.com>\r\nReferences:\r<r.2@host.org>\r\n"
    "Content-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "PHA+YSYjNjQ7Yi5kZSBjIFthdF0gZCBbZG90XSBmcjwvcD4=\r\n--b\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\nqp.per=\r\nson@example.hu john+news@Example.COM\r\n"
    "<p>barry<span>&#64;</span>debian<span>&#46;</span>org (IDENT:id@host.com) ab@cd@efgh.com</p>\n"
    "R-windows@R-\nproject.org evil[@]example[.]com ends@here.org";

TEST(StreamedSourceTest, PartsOfEverySizeScanAsTheWhole) {
    // Encodes the text as UTF-16 with the low byte of each unit first. With decoding on, addresses
    // must still be found in it.
    const std::string utf16 = [] {
        std::string out;
        for (char16_t unit : std::u16string_view(u"Пишите: ivan@example.ru, копия b [at] c [dot] de\n")) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        return out;
    }();
    // The s literals keep the embedded zero bytes, at which a plain C string would end.
    const std::string catalogue =
        "\xde\x12\x04\x95\0\0\0\0\x02\0\0\0"s + "bugs [at] example [dot] org\0x@y.de"s;
    for (const bool decode : {false, true}) {
        for (const std::string& input : {kMail, utf16, catalogue}) {
            const std::vector<std::string> whole = wholeScan(input, decode);
            // With decoding on, every input must yield at least one address, so the part-size
            // comparisons never compare two empty results.
            ASSERT_TRUE(!decode || !whole.empty());
            // Part sizes run from 1 byte to one past the whole input, so every cut position is
            // crossed.
            for (std::size_t part = 1; part <= input.size() + 1; ++part) {
                ASSERT_EQ(streamedScan(input, decode, part), whole)
                    << "decode " << decode << ", part " << part;
            }
        }
    }
    // What the parts above are tested on: every encoding decoded, the markers honoured.
    EXPECT_EQ(wholeScan(kMail, true),
              (std::vector<std::string>{"ann@example.com", "a@b.de", "c@d.fr", "qp.person@example.hu",
                                        "john+news@example.com", "barry@debian.org", "ab@cd", "cd@efgh.com",
                                        "r-windows@r-project.org", "evil@example.com", "ends@here.org"}));
}

TEST(StreamedSourceTest, ADecodedFileOfEveryPartSizeScansAsTheWhole) {
    const test::TempFolder folder;
    const std::string path = folder.write("mail.txt", kMail);
    const std::vector<std::string> whole = wholeScan(kMail, true);
    // Steps of 7 keep the loop short while still crossing many cut positions.
    for (std::size_t part = 1; part <= kMail.size() + 1; part += 7) {
        SourceReader reader(TextOptions{.documents = false, .decode = true}, {}, part);
        AddressTable table;
        std::vector<std::uint64_t> steps;
        SourceHooks hooks;
        hooks.onStep = [&](std::uint64_t done) {
            steps.push_back(done);
            return true;
        };
        ASSERT_EQ(reader.scanFile(path, table, hooks).status, SourceStatus::Read);
        ASSERT_EQ(entriesOf(table), whole) << part;
        // A file reports progress only at 0 and at its full length, whatever the part size.
        EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, kMail.size()}));
    }
}

// A document is bounded as a file is: one past the document limit is refused, a file before it is read,
// standard input as it comes, never held whole (here a stream that never ends); within it, it is read.
TEST(StreamedSourceTest, ADocumentPastTheLimitIsRefusedFromAFileOrAStream) {
    // The stored zip's single member is over 100000 bytes, so the zip's exact size can serve as
    // the limit.
    const std::string zip =
        test::pack(test::Packing::StoredZip, {{"a.txt", "ann@example.com " + std::string(100'000, 'x')}});
    test::TempFolder folder;
    const std::string path = folder.write("a.zip", zip);
    // The reason names the limit of the failing cases, zip.size() - 1, formatted by groupedNumber.
    const std::string reason = "the document is larger than " + groupedNumber(zip.size() - 1) +
                               " bytes, the most one document may take";
    struct Case {
        std::uint64_t limit;
        bool fromFile;
    };
    // A limit equal to the zip's size reads it, and one byte less refuses it, both from a file and
    // from a stream.
    for (const Case c : {Case{zip.size(), true}, Case{zip.size() - 1, true}, Case{zip.size(), false},
                         Case{zip.size() - 1, false}}) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.fromFile ? " file" : " stream"));
        DocumentLimits limits;
        limits.documentBytes = c.limit;
        SourceReader reader(TextOptions{.documents = true, .decode = false}, limits, 4096);
        AddressTable table;
        const SourceScan scan = c.fromFile ? reader.scanFile(path, table, {})
                                           : reader.scanStream(inputOf(zip), "(standard input)", table, {});
        if (c.limit == zip.size()) {
            EXPECT_EQ(scan.status, SourceStatus::Read) << scan.error.reason;
            EXPECT_EQ(entriesOf(table), std::vector<std::string>{"ann@example.com"});
        } else {
            EXPECT_EQ(scan.status, SourceStatus::ReadFailed);
            EXPECT_EQ(scan.error.reason, reason);
            // A refused document adds no address, not even the one that comes before the limit.
            EXPECT_EQ(table.size(), 0u);
        }
    }

    std::uint64_t given = 0;
    // The first read gives the zip's leading bytes, and every later read gives the zip's bytes
    // from offset 1000 onward, so the stream never ends.
    const InputStream endless = [&](char* into, std::size_t count) {
        const std::string_view bytes =
            given == 0 ? std::string_view(zip) : std::string_view(zip).substr(1000);
        count = std::min(count, bytes.size());
        std::copy_n(bytes.data(), count, into);
        given += count;
        return InputRead{count, {}};
    };
    DocumentLimits limits;
    limits.documentBytes = std::uint64_t{1} << 20;
    SourceReader reader(TextOptions{.documents = true, .decode = false}, limits, 4096);
    AddressTable table;
    const SourceScan scan = reader.scanStream(endless, "(standard input)", table, {});
    EXPECT_EQ(scan.status, SourceStatus::ReadFailed);
    // A limit of exactly 1 MiB is stated in MiB, where the file cases above give a grouped byte
    // count.
    EXPECT_EQ(scan.error.reason, "the document is larger than 1 MiB, the most one document may take");
    // Reading stops within one zip's length past the limit instead of running on forever.
    EXPECT_LE(given, limits.documentBytes + zip.size());
}

TEST(StreamedSourceTest, ARunTooLongToHoldIsCutNotHeld) {
    // A run of address characters longer than a part may carry ends as if the text ended there.
    const std::string run(SourceReader::kLongestRun + 100, 'a');
    const std::string input = "x@" + run + " ann@example.com";
    const std::vector<std::string> found = streamedScan(input, false, SourceReader::kStreamPart);
    ASSERT_EQ(found.size(), 2u);
    // The first address is cut short, below kLongestRun plus one part, yet it is still recorded,
    // and the address after the run is found intact.
    EXPECT_LT(found[0].size(), SourceReader::kLongestRun + SourceReader::kStreamPart);
    EXPECT_EQ(found[1], "ann@example.com");
}

class StreamedJobTest : public ::testing::Test {
protected:
    // Builds a single-file request that reads text as standard input and writes out.txt into the
    // fixture's temporary folder.
    ExtractionRequest fromInput(const std::string& text) {
        ExtractionRequest request;
        request.mode = ExtractionMode::SingleFile;
        request.selection = "(standard input)";
        request.domainsPath = m_domainsPath;
        request.outputPath = m_folder.file("out.txt");
        request.input = inputOf(text);
        return request;
    }

    test::TempFolder m_folder;
    // The initializer uses m_folder, which is declared first and so is constructed first. The
    // domains file lists com, org and de.
    std::string m_domainsPath = m_folder.write("domains.ini", "com\r\norg\r\nde\r\n");
};

class Answering final : public ExtractionObserver {
public:
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override { return true; }
    // Returns false, which cancels, at the cancelAtStep-th step. The default, the largest size_t,
    // is never reached in these tests.
    bool onStep(std::uint64_t) override { return ++steps < cancelAtStep; }
    std::size_t steps = 0;
    std::size_t cancelAtStep = ~std::size_t{0};
};

TEST_F(StreamedJobTest, TheAddressCapacityCountsEveryAddressOfTheStream) {
    // Three addresses, doubles among them: the capacity counts each one found.
    const std::string text = "a@x.com b@x.com a@x.com";
    Answering observer;
    ExtractionRequest request = fromInput(text);
    // The capacity counts every address found, doubles included. Three found fit a capacity of 3,
    // and the output drops the double. A fourth address exceeds the capacity, and the outcome
    // reports that limit.
    request.addressCapacity = 3;
    ExtractionOutcome outcome = extractAddresses(request, observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(test::readFile(outcome.outputPath), "a@x.com\r\nb@x.com\r\n");

    const std::string more = text + " c@x.com";
    request = fromInput(more);
    request.addressCapacity = 3;
    outcome = extractAddresses(request, observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::TooManyAddresses);
    EXPECT_EQ(outcome.limit, 3u);
}

TEST_F(StreamedJobTest, AStreamThatNeverEndsIsCancelledAtAPoll) {
    // Endless input ("yes |"): the job polls as the parts come, and stops when told.
    const InputStream endless = [](char* into, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            into[i] = i % 2 == 0 ? 'y' : '\n';
        }
        return InputRead{count, {}};
    };
    Answering observer;
    // The job cancels at the 50th step, and a cancelled job creates no output file.
    observer.cancelAtStep = 50;
    ExtractionRequest request = fromInput("");
    request.input = endless;
    request.reading.decodeText = true;
    EXPECT_EQ(extractAddresses(request, observer).status, ExtractionStatus::Cancelled);
    EXPECT_FALSE(test::fileExists(m_folder.file("out.txt")));
}

TEST_F(StreamedJobTest, AFailedReadNamesTheStream) {
    Answering observer;
    ExtractionRequest request = fromInput("");
    // A read that returns no bytes with an error message. The outcome names the stream's selection
    // as the path and carries the message unchanged.
    request.input = [](char*, std::size_t) { return InputRead{0, "Input/output error"}; };
    const ExtractionOutcome outcome = extractAddresses(request, observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::SourceUnreadable);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->path, "(standard input)");
    EXPECT_EQ(outcome.error->reason, "Input/output error");
}

} // namespace
} // namespace orvane
