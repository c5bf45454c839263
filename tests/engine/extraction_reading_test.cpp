// What an extraction job reads: subfolders, skipped files, text given in memory, where each address
// came from, files too big to hold, and what it never reads (its own temporary files, pipes).
#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/source_reader.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvane {
namespace {

using test::fileExists;
using test::readFile;
using test::TempFolder;

// Answers Yes, records the names of the files as the stages show them, can cancel at a file.
class NamingObserver final : public ExtractionObserver {
public:
    std::vector<std::string> names;
    std::size_t cancelAtFile = 0;
    std::function<void()> beforeProceed;

    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override {
        if (beforeProceed) {
            beforeProceed();
        }
        return true;
    }
    void onStage(const StageInfo& stage) override {
        if (stage.stage == ExtractionStage::Scanning) {
            names.emplace_back(stage.fileName);
            m_cancel = cancelAtFile != 0 && stage.fileIndex == cancelAtFile;
        }
    }
    bool onStep(std::uint64_t) override { return !m_cancel; }

private:
    bool m_cancel = false;
};

class ExtractionReadingTest : public ::testing::Test {
protected:
    ExtractionRequest directory(bool subfolders) {
        ExtractionRequest r;
        r.mode = ExtractionMode::Directory;
        r.selection = directorySelection(m_folder.path());
        r.domainsPath = m_domainsPath;
        r.reading.includeSubfolders = subfolders;
        r.workers = m_workers;
        return r;
    }
    ExtractionRequest single(const std::string& path) {
        ExtractionRequest r;
        r.mode = ExtractionMode::SingleFile;
        r.selection = path;
        r.domainsPath = m_domainsPath;
        r.workers = m_workers;
        return r;
    }
    std::string listOf(const ExtractionRequest& request) {
        const ExtractionOutcome outcome = extractAddresses(request, m_observer);
        EXPECT_EQ(outcome.status, ExtractionStatus::Written) << outcomeDetail(outcome);
        return readFile(outcome.outputPath);
    }

    TempFolder m_config;
    std::string m_domainsPath = m_config.write("domains.ini", "com\r\norg\r\n");
    TempFolder m_folder;
    NamingObserver m_observer;
    std::size_t m_workers = 0; // the request's; 0: one per usable core
};

// Jobs read and scanned by 1 (no pool: the files in turn), 2 or 8 workers, whatever the machine's
// cores: each must give the list, the order, the capacity and the cancel of one pass, which the tests
// compute apart.
class ExtractionPoolTest : public ExtractionReadingTest, public testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override { m_workers = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Workers, ExtractionPoolTest, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + (info.param == 1 ? "_worker" : "_workers");
                         });

TEST_F(ExtractionReadingTest, SubfoldersAreTakenDepthFirstAfterEachFoldersOwnFiles) {
    m_folder.write("b.txt", "b@example.com");
    m_folder.write("Directory  - Extracted.txt", "old@example.com");
    m_folder.folder("A");
    m_folder.write("A/z.txt", "az@example.com");
    m_folder.folder("A/deep");
    m_folder.write("A/deep/x.txt", "adx@example.com");
    m_folder.write("A/Directory  - Extracted.txt", "nested@example.com"); // only the top one is left out
    m_folder.folder("c");
    m_folder.write("c/a.txt", "ca@example.com");
    m_folder.write("a.txt", "a@example.com");
    std::filesystem::create_directory_symlink(m_folder.file("A"), m_folder.file("B-link")); // not followed

    EXPECT_EQ(listOf(directory(false)), "a@example.com\r\nb@example.com\r\n");
    m_observer.names.clear();
    EXPECT_EQ(listOf(directory(true)),
              "a@example.com\r\nb@example.com\r\nnested@example.com\r\naz@example.com\r\n"
              "adx@example.com\r\nca@example.com\r\n");
    EXPECT_EQ(m_observer.names, (std::vector<std::string>{"a.txt", "b.txt", "A/Directory  - Extracted.txt",
                                                          "A/z.txt", "A/deep/x.txt", "c/a.txt"}));

    // The file limit counts the files of every level.
    ExtractionRequest limited = directory(true);
    limited.fileCapacity = 5;
    EXPECT_EQ(extractAddresses(limited, m_observer).status, ExtractionStatus::TooManyFiles);
    limited.fileCapacity = 6;
    EXPECT_EQ(extractAddresses(limited, m_observer).status, ExtractionStatus::Written);
}

TEST_F(ExtractionReadingTest, NeverReadsItsOwnTemporaryFilesNorPipes) {
    m_folder.write("a.txt", "a@example.com");
    m_folder.write(".orvane-Ab12cd", "stray@example.com");
    m_folder.folder("sub");
    m_folder.write("sub/.orvane-4711-x2Y4z6", "stray2@example.com");
    // Only that exact pattern is ours: a user's file that merely begins alike is read.
    m_folder.write(".orvane-notes.txt", "notes@example.com");
    m_folder.write(".other", "dot@example.com");
    ASSERT_EQ(::mkfifo(m_folder.file("pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(listOf(directory(true)),
              "notes@example.com\r\ndot@example.com\r\na@example.com\r\n"); // "." sorts before "a"

    // A pipe chosen as the single file is refused at once instead of waiting for a writer.
    const ExtractionOutcome pipe = extractAddresses(single(m_folder.file("pipe.txt")), m_observer);
    EXPECT_EQ(pipe.status, ExtractionStatus::SourceNotFound);
    ASSERT_TRUE(pipe.error);
    EXPECT_EQ(pipe.error->reason, "Not a regular file");
}

TEST_F(ExtractionReadingTest, SkippingUnreadableFilesNamesThemAndWritesTheRest) {
    m_folder.write("a.txt", "a@example.com");
    const std::string gone = m_folder.write("b.txt", "b@example.com");
    m_folder.folder("sub");
    const std::string goneToo = m_folder.write("sub/c.txt", "c@example.com");
    m_folder.write("sub/d.txt", "d@example.com");
    m_observer.beforeProceed = [&] {
        std::filesystem::remove(gone);
        std::filesystem::remove(goneToo);
    };
    ExtractionRequest request = directory(true);
    request.reading.skipUnreadable = true;
    const ExtractionOutcome outcome = extractAddresses(request, m_observer);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(readFile(outcome.outputPath), "a@example.com\r\nd@example.com\r\n");
    ASSERT_EQ(outcome.skipped.size(), 2u);
    EXPECT_EQ(outcome.skipped[0].path, "b.txt");
    EXPECT_EQ(outcome.skipped[1].path, "sub/c.txt");
    EXPECT_EQ(outcome.skipped[0].reason, "No such file or directory");

    // A subfolder that cannot be listed (only a user without every right can be kept out).
    if (::geteuid() != 0) {
        const std::string locked = m_folder.folder("sub/locked");
        m_folder.write("sub/locked/e.txt", "e@example.com");
        ::chmod(locked.c_str(), 0);
        const ExtractionOutcome skipped = extractAddresses(request, m_observer);
        EXPECT_EQ(skipped.status, ExtractionStatus::Written);
        ASSERT_FALSE(skipped.skipped.empty());
        EXPECT_EQ(skipped.skipped[0].path, "sub/locked");
        request.reading.skipUnreadable = false;
        EXPECT_EQ(extractAddresses(request, m_observer).status, ExtractionStatus::DirectoryUnreadable);
        ::chmod(locked.c_str(), 0700);
    }
}

TEST_F(ExtractionReadingTest, OutputCanBeNamedHandedOverOrTakenFromText) {
    const std::string source = m_folder.write("in.txt", "Bob@Example.com ann@example.org");
    ExtractionRequest named = single(source);
    named.outputPath = m_folder.file("out/../chosen.txt");
    m_folder.folder("out");
    EXPECT_EQ(listOf(named), "bob@example.com\r\nann@example.org\r\n");
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));

    // Handed to a sink: no file written, no question about the existing one, no old-split notice.
    m_folder.write("chosen_1.txt", "x\r\n");
    std::string handed;
    ExtractionRequest sunk = named;
    sunk.outputSink = [&](std::string_view bytes) -> std::optional<FileError> {
        handed = bytes;
        return std::nullopt;
    };
    const ExtractionOutcome outcome = extractAddresses(sunk, m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(handed, "bob@example.com\r\nann@example.org\r\n");
    EXPECT_FALSE(outcome.oldSplit);
    sunk.outputSink = [](std::string_view) -> std::optional<FileError> {
        return FileError{"-", "Broken pipe"};
    };
    EXPECT_EQ(extractAddresses(sunk, m_observer).status, ExtractionStatus::WriteFailed);

    // Text given in memory: the selection only names it; a name too short for a derived list name
    // does not matter when the output is named.
    const std::string text = "from stdin: carl+news@example.com";
    ExtractionRequest fromText = single("-");
    fromText.input = inputOf(text);
    fromText.outputPath = m_folder.file("stdin.txt");
    EXPECT_EQ(listOf(fromText), "carl+news@example.com\r\n");
    EXPECT_EQ(m_observer.names.back(), "-");
}

TEST_F(ExtractionReadingTest, SourcesNameTheFirstFileAndCountEveryFind) {
    m_folder.write("a.txt", "x@example.co dup@example.com dup@example.com");
    m_folder.folder("s");
    m_folder.write("s/b.txt", "DUP@example.com y@example.org x@example.comx");
    ExtractionRequest request = directory(true);
    request.collectSources = true;
    ExtractionOutcome outcome = extractAddresses(request, m_observer);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(readFile(outcome.outputPath), "dup@example.com\r\ny@example.org\r\nx@example.com\r\n");
    ASSERT_EQ(outcome.sources.size(), 3u);
    EXPECT_EQ(outcome.sources[0].address, "dup@example.com");
    EXPECT_EQ(outcome.sources[0].firstFile, "a.txt");
    EXPECT_EQ(outcome.sources[0].count, 3u);
    EXPECT_EQ(outcome.sources[1].firstFile, "s/b.txt");
    EXPECT_EQ(outcome.sources[1].count, 1u);
    // "x@example.co" fails the domain test; the repaired "x@example.comx" is the one found.
    EXPECT_EQ(outcome.sources[2].firstFile, "s/b.txt");
    EXPECT_EQ(outcome.sources[2].count, 1u);

    // Kept doubles: one source line per written address, each with the totals.
    request.deleteDoubles = false;
    outcome = extractAddresses(request, m_observer);
    ASSERT_EQ(outcome.sources.size(), 5u);
    EXPECT_EQ(outcome.sources[1].address, "dup@example.com");
    EXPECT_EQ(outcome.sources[1].count, 3u);
}

TEST_P(ExtractionPoolTest, ManyFilesGiveTheOrderCapacityAndCancelOfOnePass) {
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".txt";
        const std::string address = "a" + std::to_string(i) + "@example.com";
        m_folder.write(name, std::string(static_cast<std::size_t>(i) * 3000, ' ') + address + " " + address);
        expected += address + "\r\n";
    }
    EXPECT_EQ(listOf(directory(false)), expected);
    ASSERT_EQ(m_observer.names.size(), 60u);
    EXPECT_EQ(m_observer.names[59], "f159.txt");

    ExtractionRequest full = directory(false);
    full.addressCapacity = 120; // every candidate, doubles included
    EXPECT_EQ(extractAddresses(full, m_observer).status, ExtractionStatus::Written);
    full.addressCapacity = 119;
    EXPECT_EQ(extractAddresses(full, m_observer).status, ExtractionStatus::TooManyAddresses);

    NamingObserver cancelling;
    cancelling.cancelAtFile = 30;
    EXPECT_EQ(extractAddresses(directory(false), cancelling).status, ExtractionStatus::Cancelled);
    EXPECT_EQ(cancelling.names.size(), 30u);
}

// A file that alone holds more addresses than the job's capacity can never be read into one list: it
// is skipped and named like an unreadable file, or named where the job ends. The capacity passed by
// files together still ends the job, naming none (a smaller file would fit).
TEST_P(ExtractionPoolTest, AFileHoldingMoreThanTheCapacityIsSkippedOrNamed) {
    m_folder.write("a.txt", "a@example.com b@example.com");
    const std::string big =
        m_folder.write("big.txt", "x@example.com x@example.com x@example.com x@example.com");
    m_folder.write("c.txt", "c@example.com");
    ExtractionRequest request = directory(false);
    request.addressCapacity = 3;
    request.reading.skipUnreadable = true;
    const ExtractionOutcome skipped = extractAddresses(request, m_observer);
    ASSERT_EQ(skipped.status, ExtractionStatus::Written) << outcomeDetail(skipped);
    EXPECT_EQ(readFile(skipped.outputPath), "a@example.com\r\nb@example.com\r\nc@example.com\r\n");
    ASSERT_EQ(skipped.skipped.size(), 1u);
    EXPECT_EQ(skipped.skipped[0].path, "big.txt");
    EXPECT_EQ(skipped.skipped[0].reason,
              "it holds more than 3 potential e-mail addresses, more than one output file can hold");

    request.reading.skipUnreadable = false;
    const ExtractionOutcome named = extractAddresses(request, m_observer);
    EXPECT_EQ(named.status, ExtractionStatus::TooManyAddresses);
    ASSERT_TRUE(named.error);
    EXPECT_EQ(named.error->path, big);
    EXPECT_NE(outcomeMessage(named)->text.find("were found in the file " + big + ";"), std::string::npos);

    // Two and two: only together past the capacity.
    m_folder.write("big.txt", "x@example.com y@example.com");
    request.reading.skipUnreadable = true;
    const ExtractionOutcome together = extractAddresses(request, m_observer);
    EXPECT_EQ(together.status, ExtractionStatus::TooManyAddresses);
    EXPECT_FALSE(together.error);
    EXPECT_TRUE(together.skipped.empty());

    // A single file read in parts as it is decoded.
    m_folder.write("big.txt", "x@example.com x@example.com x@example.com x@example.com");
    ExtractionRequest alone = single(big);
    alone.addressCapacity = 3;
    alone.reading.decodeText = true;
    const ExtractionOutcome decoded = extractAddresses(alone, m_observer);
    EXPECT_EQ(decoded.status, ExtractionStatus::TooManyAddresses);
    ASSERT_TRUE(decoded.error);
    EXPECT_EQ(decoded.error->path, big);
}

// A list of more than a megabyte is written while the files are scanned; until the job ends well,
// the old list stays as it was and nothing else is named in the folder, and a list that cannot be
// written is reported at the end.
TEST_P(ExtractionPoolTest, AListWrittenWhileTheFilesAreScannedAppearsOnlyWhenWhole) {
    std::string expected;
    for (int file = 0; file < 8; ++file) {
        std::string text;
        for (int i = 0; i < 8000; ++i) {
            const std::string address = "person" + std::to_string(file * 8000 + i) + "@example.com";
            text += address + " " + address + "\n"; // each twice: the second is a double
            expected += address + "\r\n";
        }
        m_folder.write("f" + std::to_string(file) + ".txt", text);
    }
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    const std::string list = m_folder.write("Directory  - Extracted.txt", "old list\r\n");
    const auto onlyListsAndSources = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Directory  - Extracted.txt" || name.starts_with("f")) << name;
        }
    };

    NamingObserver cancelling;
    cancelling.cancelAtFile = 7;
    EXPECT_EQ(extractAddresses(directory(false), cancelling).status, ExtractionStatus::Cancelled);
    EXPECT_EQ(readFile(list), "old list\r\n");
    onlyListsAndSources();

    EXPECT_EQ(listOf(directory(false)), expected);
    onlyListsAndSources();

    std::filesystem::remove(list);
    std::filesystem::create_directory(list); // in the way of the list
    const ExtractionOutcome blocked = extractAddresses(directory(false), m_observer);
    EXPECT_EQ(blocked.status, ExtractionStatus::WriteFailed);
    ASSERT_TRUE(blocked.error);
    EXPECT_EQ(blocked.error->path, list);
    EXPECT_TRUE(std::filesystem::is_directory(list));
    onlyListsAndSources();
}

// A file too big to hold whole is streamed in blocks, or cut into parts on several cores; addresses
// across a block boundary or a cut are found once, as in one pass.
TEST_P(ExtractionPoolTest, BigFilesFindWhatOnePassFinds) {
    const std::size_t size = SourceReader::kWholeFileLimit + (std::size_t{3} << 20);
    std::string text(size, ' ');
    std::vector<std::size_t> places = {5, size / 2 - 7, size / 2, size / 3, size - 20};
    for (std::size_t block = SourceReader::kBlockSize; block < size; block += SourceReader::kBlockSize) {
        places.push_back(block - 6);
    }
    std::sort(places.begin(), places.end());
    std::string expected;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const std::string address =
            "Message-ID: <m" + std::to_string(k) + "@x.com> b" + std::to_string(k) + "@example.com";
        text.replace(places[k], address.size(), address);
    }
    const std::string path = m_folder.write("big.txt", text);
    AddressTable whole;
    ASSERT_EQ(scanText(text, whole), ScanResult::Completed);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        expected += std::string(whole.entry(i)) + "\r\n";
    }
    const std::size_t candidates = whole.size();
    text.clear();
    text.shrink_to_fit();

    SourceReader reader;
    AddressTable streamed;
    ASSERT_EQ(reader.scanFile(path, streamed, {}).status, SourceStatus::Read);
    std::string got;
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        got += std::string(streamed.entry(i)) + "\r\n";
    }
    EXPECT_EQ(got, expected);
    ExtractionRequest request = single(path);
    request.deleteDoubles = false;
    EXPECT_EQ(listOf(request), expected);
    request.deleteDoubles = true; // the parts' entries hashed and kept as they come
    EXPECT_EQ(listOf(request), expected);

    // The capacity is met where one pass meets it, and a cancel between parts ends the job.
    request.addressCapacity = candidates;
    EXPECT_EQ(extractAddresses(request, m_observer).status, ExtractionStatus::Written);
    request.addressCapacity = candidates - 1;
    const ExtractionOutcome full = extractAddresses(request, m_observer);
    EXPECT_EQ(full.status, ExtractionStatus::TooManyAddresses);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(full.error->path, path);
    request.reading.skipUnreadable = true; // the one file is skipped and named
    const ExtractionOutcome skipped = extractAddresses(request, m_observer);
    EXPECT_EQ(skipped.status, ExtractionStatus::NothingFound);
    ASSERT_EQ(skipped.skipped.size(), 1u);
    EXPECT_EQ(skipped.skipped[0].path, path);
    request.reading.skipUnreadable = false;
    struct CancelPastMiddle final : ExtractionObserver {
        std::uint64_t size = 0;
        bool askReplace(const std::string&) override { return true; }
        bool askProceed(ExtractionMode, std::size_t) override { return true; }
        bool onStep(std::uint64_t done) override { return done < size / 2; }
    } cancelling;
    cancelling.size = size;
    request.addressCapacity = AddressTable::kDefaultCapacity;
    EXPECT_EQ(extractAddresses(request, cancelling).status, ExtractionStatus::Cancelled);
}

} // namespace
} // namespace orvane
