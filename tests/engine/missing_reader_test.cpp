// A build may lack a document reader (a Windows build made without libarchive or poppler): a document
// of that kind is then named with the reader the build lacks, and the job goes on; a build that has
// the reader hands the document to it. The documents are only their first bytes: what their kind is
// known by. A reader program that is missing or cannot run is named with its reason; one is never
// looked for anywhere but beside the running program.
#include "engine/documents/document_reader_client.h"
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <orvane/document_readers.h>

#include <filesystem>
#include <string>

namespace orvane {
namespace {

using test::TempFolder;

class AlwaysYes final : public ExtractionObserver {
public:
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(ExtractionMode, std::size_t) override { return true; }
    bool onStep(std::uint64_t) override { return true; }
};

TEST(MissingReaderTest, ADocumentWhoseReaderTheBuildLacksIsNamedWithThatReader) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reader;
        bool built;
    };
    const Case cases[] = {
        {"pages.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"s, "PDF", kBuildReadsPdf},
        {"notes.gz", "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03"s, "gzip", kBuildReadsArchives},
        {"letter.docx", "PK\x03\x04\x14\x00\x00\x00"s, "zip", kBuildReadsArchives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder config;
        TempFolder folder;
        folder.write("a.txt", "before@example.com");
        folder.write(c.name, c.bytes);
        ExtractionRequest request;
        request.mode = ExtractionMode::Directory;
        request.selection = directorySelection(folder.path());
        request.domainsPath = config.write("domains.ini", "com\r\n");
        request.reading.readDocuments = true;
        request.reading.skipUnreadable = true;
        AlwaysYes observer;
        const ExtractionOutcome outcome = extractAddresses(request, observer);
        ASSERT_EQ(outcome.status, ExtractionStatus::Written) << outcomeDetail(outcome);
        ASSERT_EQ(outcome.skipped.size(), 1u);
        EXPECT_EQ(outcome.skipped[0].path, c.name);
        const std::string lacking = "this build of Orvane has no "s + c.reader + " reader";
        if (c.built) {
            // Read, and found broken, by the reader this build has.
            EXPECT_NE(outcome.skipped[0].reason, lacking);
        } else {
            EXPECT_EQ(outcome.skipped[0].reason, lacking);
        }
    }
}

#ifndef _WIN32
// The reader programs below are shell scripts, run (or refused) as POSIX does.
FileTextResult readGzip(DocumentReaderClient& client) {
    using namespace std::string_literals;
    return client.read(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03"s, ContentKind::Gzip, false,
        [](const TextPiece&) { return true; }, [] { return true; });
}

TEST(MissingReaderTest, AReaderThatCannotStartIsNamedWithItsReason) {
    if (!kBuildReadsArchives) {
        GTEST_SKIP() << "this build has no archive reader";
    }
    struct Case {
        const char* what;
        bool present;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", false, "No such file or directory"},
        {"not executable", true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.present) {
            folder.write(kDocumentReaderProgram, "#!/bin/sh\n");
        }
        const std::string reader = documentReaderIn(folder.path());
        DocumentReaderClient client(DocumentLimits{}, reader);
        const FileTextResult result = readGzip(client);
        EXPECT_EQ(result.status, FileTextStatus::Failed);
        EXPECT_EQ(result.reason,
                  "documents cannot be read here: " + reader + " cannot be started: " + c.reason);
    }
}

TEST(MissingReaderTest, TheReaderIsTakenOnlyFromBesideTheProgram) {
    if (!kBuildReadsArchives) {
        GTEST_SKIP() << "this build has no archive reader";
    }
    const std::string beside = documentReaderBesideProgram();
    EXPECT_EQ(std::filesystem::path(beside).parent_path(), std::filesystem::path(ORVANE_BIN_DIR));
    // Where the program's own folder is not known, a reader planted in the current folder (or along
    // PATH) is never run: documents are refused.
    TempFolder folder;
    const std::string ran = folder.file("ran");
    const std::string planted = folder.write(kDocumentReaderProgram, "#!/bin/sh\ntouch '" + ran + "'\n");
    std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    DocumentReaderClient client(DocumentLimits{}, documentReaderIn(""));
    const FileTextResult result = readGzip(client);
    std::filesystem::current_path(before);
    EXPECT_EQ(result.status, FileTextStatus::Failed);
    EXPECT_EQ(result.reason, "documents cannot be read here: the folder of this program is not known, so its "
                             "document reader cannot be found");
    EXPECT_FALSE(test::fileExists(ran));
}
#endif

} // namespace
} // namespace orvane
