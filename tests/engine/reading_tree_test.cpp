/*
 * Runs a directory extraction over a committed fixture tree with subfolders, documents and
 * decoding all on, and compares the written list byte for byte with a stored expectation. It then
 * checks that the sources recorded for a few addresses name the member path inside nested
 * archives. The observer answers yes to every question, so the job never waits on a person.
 */
#include "engine/extract/extraction.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <orvane/document_readers.h>

#include <string>

namespace orvane {
namespace {

class AnsweringObserver final : public ExtractionObserver {
public:
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override { return true; }
};

// The committed tree holds one file of every kind extraction reads with subfolders, documents and
// decoding on (made by tests/data/make_fixtures.py); reading_tree.expected lists the addresses a
// reader sees there, in order.
TEST(ReadingTreeTest, ExtractionWithEveryReadingOptionFindsExactlyWhatAReaderSees) {
    // The test is skipped rather than failed when archive or PDF reading is not built in, because
    // the expected list assumes both readers.
    if (!kBuildReadsArchives || !kBuildReadsPdf) {
        GTEST_SKIP() << "the tree holds archives and a PDF, and this build lacks a reader for one";
    }
    const std::string data = ORVANE_TEST_DATA_DIR;
    ExtractionRequest request;
    request.mode = ExtractionMode::Directory;
    request.selection = directorySelection(data + "/reading_tree");
    request.domainsPath = data + "/../../resources/domains.ini";
    request.reading = {
        .includeSubfolders = true, .readDocuments = true, .decodeText = true, .skipUnreadable = false};
    request.collectSources = true;
    std::string list;
    // The sink keeps the whole written list in memory instead of a file. Returning no error tells
    // extraction that the write succeeded.
    request.outputSink = [&list](std::string_view bytes) -> std::optional<FileError> {
        list = bytes;
        return std::nullopt;
    };
    AnsweringObserver observer;
    const ExtractionOutcome outcome = extractAddresses(request, observer);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written) << (outcome.error ? outcome.error->reason : "");

    std::string expected;
    // The expectation file holds LF line ends, and each LF becomes CR LF because the written list
    // ends every line with CR LF.
    for (char c : test::readFile(data + "/reading_tree.expected")) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(list, expected);

    // Members are named inside their archives, through every level.
    auto firstFile = [&outcome](std::string_view address) {
        for (const AddressSource& source : outcome.sources) {
            if (source.address == address) {
                return std::string(source.firstFile);
            }
        }
        return std::string("(not found)");
    };
    // Member paths join archive names with "/" through nested zips and a tar.gz's own folders,
    // while a single .gz file is named on its own.
    EXPECT_EQ(firstFile("inner.zip@example.com"), "f_bundle.zip/inner.zip/inner.txt");
    EXPECT_EQ(firstFile("tar.deep@example.org"), "g_logs.tar.gz/logs/sub/deep.txt");
    EXPECT_EQ(firstFile("gz.single@example.net"), "h_single.txt.gz");
    EXPECT_EQ(firstFile("plain.two@example.org"), "sub1/sub2/plain.txt");
}

} // namespace
} // namespace orvane
