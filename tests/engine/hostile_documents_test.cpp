// Documents made to hurt the reader: each is read in the document reader process, within its limits,
// and ends as one unreadable file, named with the reason, while the job goes on with the other files
// (skip unreadable) or stops with that file named; and a cancel kills a reader stuck in a page.
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"

#include "document_fixtures.h"
#include "pdf_fixtures.h"
#include "support/child_processes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test::childProcesses;
using test::cpuTicks;
using test::Packing;
using test::TempFolder;

class HostileObserver final : public ExtractionObserver {
public:
    std::function<bool()> onPoll;
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override { return true; }
    bool onStep(std::uint64_t) override { return !onPoll || onPoll(); }
};

// Limits low enough that the table runs in seconds; the reasons name them.
DocumentLimits testLimits() {
    DocumentLimits limits;
    limits.memoryBytes = std::uint64_t{192} << 20;
    limits.cpuSeconds = 60;
    limits.wallTime = std::chrono::seconds(60);
    limits.textBytes = std::uint64_t{4} << 20;
    return limits;
}

// 16 MiB of zeros (blank space to the page's parser) `blocks` times in a stream packed twice: 256
// blocks, 4 GiB, take about 6 KB and keep a reader busy for minutes.
std::string pdfOfZeros(int blocks = 256) {
    return test::pdfOfPages(1, test::deflated(test::deflatedZeros(static_cast<std::uint64_t>(blocks))),
                            "[/FlateDecode /FlateDecode]");
}

std::string pdfOfEndlessText() {
    // Six million characters on one page (in 30 KB): laying out the page's text needs gigabytes.
    return test::pdfOfPages(1, test::deflated(test::textInOnePlace(std::string(60, 'a'), 100'000)),
                            "/FlateDecode");
}

std::string pdfOf5000Pages() {
    return test::pdfOfPages(5000, test::deflated(test::textLines("page@example.com and more text", 200)),
                            "/FlateDecode");
}

std::string nestedZipBomb() {
    // Each level holds 16 of the level below: 16^3 members of 8 MiB of zeros, 32 GiB in all.
    const auto zeros = [](archive* a) {
        const std::string block(std::size_t{1} << 20, '\0');
        for (int i = 0; i < 8; ++i) {
            archive_write_data(a, block.data(), block.size());
        }
    };
    std::string level = test::pack(Packing::Zip, {}, zeros, "zeros.bin");
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<test::Member> members;
        for (int i = 0; i < 16; ++i) {
            members.push_back({"l" + std::to_string(depth) + "-" + std::to_string(i) + ".zip", level});
        }
        level = test::pack(Packing::Zip, members);
    }
    return level;
}

std::string wideArchive() {
    // Five thousand small text members: each is fine, together their text passes the limit.
    std::vector<test::Member> members;
    std::string text;
    for (int line = 0; line < 40; ++line) {
        text += "wide" + std::to_string(line) + "@example.com is one of many\n";
    }
    for (int i = 0; i < 5000; ++i) {
        members.push_back({"m" + std::to_string(i) + ".txt", text});
    }
    return test::pack(Packing::TarGz, members);
}

class HostileDocumentsTest : public ::testing::Test {
protected:
    ExtractionRequest request(const DocumentLimits& limits, bool skip) {
        return request(m_folder, limits, skip);
    }
    ExtractionRequest request(const TempFolder& folder, const DocumentLimits& limits, bool skip) {
        ExtractionRequest r;
        r.mode = ExtractionMode::Directory;
        r.selection = directorySelection(folder.path());
        r.domainsPath = m_domainsPath;
        r.reading.readDocuments = true;
        r.reading.skipUnreadable = skip;
        r.documentLimits = limits;
        return r;
    }

    TempFolder m_config;
    std::string m_domainsPath = m_config.write("domains.ini", "com\r\n");
    TempFolder m_folder;
    HostileObserver m_observer;
};

TEST_F(HostileDocumentsTest, EachEndsAsOneFileNamedWithTheReasonAndTheJobGoesOn) {
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        std::function<void(DocumentLimits&)> limit;
        std::string reason;
        std::string member;
    };
    const Case cases[] = {
        {"a page whose content inflates to gigabytes", "zeros.pdf", pdfOfZeros(),
         [](DocumentLimits& l) { l.wallTime = std::chrono::seconds(2); },
         "the PDF reader stopped: it took longer than 2 seconds (the limit of a document)", ""},
        {"a page whose text needs more memory than allowed",
         "text.pdf",
         pdfOfEndlessText(),
         {},
         "the PDF reader stopped: it needed more than 192 MiB",
         ""},
        {"a PDF of 5,000 pages",
         "pages.pdf",
         pdfOf5000Pages(),
         {},
         "the PDF reader stopped: its text grew past 4 MiB",
         ""},
        {"the same PDF against the limit in proportion to its size", "ratio.pdf", pdfOf5000Pages(),
         [](DocumentLimits& l) {
             l.textBytes = std::uint64_t{1} << 30;
             l.textRatio = 2;
             l.textRatioFloorBytes = 1 << 20;
         },
         "the PDF reader stopped: its text grew past 2 times the document's size", ""},
        {"nested archives", "nested.zip", nestedZipBomb(),
         [](DocumentLimits& l) { l.textBytes = std::uint64_t{1} << 30; },
         "expands past 100 times its packed size (a zip bomb)", "l2-0.zip/l1-0.zip/l0-12.zip/zeros.bin"},
        {"a wide archive",
         "wide.tar.gz",
         wideArchive(),
         {},
         "the gzip reader stopped: its text grew past 4 MiB",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write("a.txt", "before@example.com");
        folder.write(c.name, c.bytes);
        folder.write("z.txt", "after@example.com");
        DocumentLimits limits = testLimits();
        if (c.limit) {
            c.limit(limits);
        }
        const ExtractionOutcome skipped = extractAddresses(request(folder, limits, true), m_observer);
        ASSERT_EQ(skipped.status, ExtractionStatus::Written) << outcomeDetail(skipped);
        ASSERT_EQ(skipped.skipped.size(), 1u);
        EXPECT_EQ(skipped.skipped[0].path, c.member.empty() ? c.name : c.name + "/" + c.member);
#if defined(ORVANE_SANITIZED)
        // With AddressSanitizer the reader's memory is held by the sanitizer, which may end it otherwise.
        EXPECT_EQ(skipped.skipped[0].reason.substr(0, 24), c.reason.substr(0, 24));
#else
        EXPECT_EQ(skipped.skipped[0].reason, c.reason);
#endif
        EXPECT_EQ(test::readFile(skipped.outputPath), "before@example.com\r\nafter@example.com\r\n");
    }
}

TEST_F(HostileDocumentsTest, WithoutSkippingTheJobStopsWithTheDocumentNamed) {
    m_folder.write("a.txt", "before@example.com");
    m_folder.write("pages.pdf", pdfOf5000Pages());
    const ExtractionOutcome outcome = extractAddresses(request(testLimits(), false), m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::SourceUnreadable);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->path, m_folder.file("pages.pdf"));
    EXPECT_EQ(outcome.error->reason, "the PDF reader stopped: its text grew past 4 MiB");
}

TEST_F(HostileDocumentsTest, ABrokenMemberIsSkippedAndTheRestOfItsArchiveKept) {
    const std::string docx =
        test::officeOpenXml({{"word/document.xml", "<w:p><w:t>doc@example.com</w:t></w:p>"}});
    m_folder.write("mixed.tar.gz",
                   test::pack(Packing::TarGz, {{"good.txt", "good@example.com"},
                                               {"letter.docx", docx.substr(0, docx.size() / 2)}}));
    m_folder.write("z.txt", "z@example.com");
    const ExtractionOutcome outcome = extractAddresses(request(testLimits(), true), m_observer);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written) << outcomeDetail(outcome);
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_EQ(outcome.skipped[0].path, "mixed.tar.gz/letter.docx");
    EXPECT_TRUE(outcome.skipped[0].reason.starts_with("broken zip archive")) << outcome.skipped[0].reason;
    EXPECT_EQ(test::readFile(outcome.outputPath), "good@example.com\r\nz@example.com\r\n");
}

TEST_F(HostileDocumentsTest, AReaderKilledMidDocumentEndsThatDocumentAndANewOneReadsTheNext) {
    m_folder.write("a.pdf", pdfOfZeros());
    m_folder.write("b.pdf", test::pdfOfPages(1, test::textLines("next@example.com", 1), ""));
    // Killed once it is well into the page (its start takes a fraction of that processor time).
    bool killed = false;
    m_observer.onPoll = [&killed] {
        for (const int pid : childProcesses()) {
            if (!killed && cpuTicks(pid) >= 30) {
                killed = ::kill(pid, SIGKILL) == 0;
            }
        }
        return true;
    };
    const ExtractionOutcome outcome = extractAddresses(request(testLimits(), true), m_observer);
    ASSERT_TRUE(killed);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written) << outcomeDetail(outcome);
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_EQ(outcome.skipped[0].path, "a.pdf");
    EXPECT_EQ(outcome.skipped[0].reason, "the PDF reader stopped: it was killed (Killed)");
    EXPECT_EQ(test::readFile(outcome.outputPath), "next@example.com\r\n");
}

TEST_F(HostileDocumentsTest, CancelKillsAReaderStuckInAPage) {
    // 16 GiB of zeros: a reader left to finish the page would hold the job far past the test's time.
    const std::string stuck = pdfOfZeros(1024);
    m_folder.write("a.pdf", stuck);
    m_folder.write("b.pdf", stuck);
    DocumentLimits limits = testLimits();
    limits.wallTime = std::chrono::hours(2);
    limits.cpuSeconds = 7200;
    std::size_t readers = 0;
    m_observer.onPoll = [&readers] {
        readers = std::max(readers, childProcesses().size());
        return readers == 0;
    };
    const ExtractionOutcome outcome = extractAddresses(request(limits, true), m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::Cancelled);
    EXPECT_GE(readers, 1u);
    EXPECT_TRUE(childProcesses().empty()) << "every reader is ended with the job";
}

} // namespace
} // namespace orvane
