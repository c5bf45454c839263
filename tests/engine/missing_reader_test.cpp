// A build may lack a document reader (a Windows build made without libarchive or poppler): a document
// of that kind is then named with the reader the build lacks, and the job goes on; a build that has
// the reader hands the document to it. The documents are only their first bytes: what their kind is
// known by.
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <orvane/document_readers.h>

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

} // namespace
} // namespace orvane
