// The extraction window over documents that hurt their reader: the program lives on, the window says
// which file and why, and works on; Escape stops a job in the middle of a page.
#include "engine/document_fixtures.h"
#include "engine/pdf_fixtures.h"
#include "extraction_window_fixture.h"
#include "support/child_processes.h"

#include <csignal>

namespace orvane::test {
namespace {

// A page that its reader parses for minutes: 4 GiB of zeros in a stream of about 6 KB.
std::string pdfStuckInAPage() {
    return pdfOfPages(1, deflated(deflatedZeros(256)), "[/FlateDecode /FlateDecode]");
}

class ExtractionWindowDocumentsTest : public ExtractionWindowTest {
protected:
    void readDocuments() {
        ReadingOptions options;
        options.readDocuments = true;
        window->setReadingOptions(options);
    }
    void extractFile(const std::string& path) {
        pick("modeList", 0);
        chooseFile(path);
        workspace.script().clear();
        workspace.script().answerYes();
        click("createButton");
    }
};

TEST_F(ExtractionWindowDocumentsTest, AReaderThatDiesEndsThatFileAndTheWindowWorksOn) {
    const std::string stuck = folder.write("stuck.pdf", pdfStuckInAPage());
    openWindow();
    readDocuments();
    bool killed = false;
    // Killed once it is well into the page, as a crash would end it.
    window->setStepListener([&killed](const StageInfo&, std::uint64_t) {
        for (const int pid : childProcesses()) {
            if (!killed && cpuTicks(pid) >= 30) {
                killed = ::kill(pid, SIGKILL) == 0;
            }
        }
    });
    extractFile(stuck);
    window->setStepListener({});

    EXPECT_TRUE(killed);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The file ") + q(stuck) +
                                         QStringLiteral(" could not be read: the PDF reader stopped: it was "
                                                        "killed (Killed).")))
        << messages()[0].toStdString();
    expectIdle();

    // The same window reads the next file, a document again, with a new reader.
    const std::string next =
        folder.write("next.pdf", pdfOfPages(1, textLines("next@example.com", 1), std::string_view()));
    extractFile(next);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readFile(folder.file("next - Extracted.txt")), "next@example.com\r\n");
    expectIdle();
}

TEST_F(ExtractionWindowDocumentsTest, EscapeStopsAJobInTheMiddleOfAPage) {
    const std::string stuck = folder.write("stuck.pdf", pdfStuckInAPage());
    openWindow();
    readDocuments();
    bool pressed = false;
    window->setStepListener([&](const StageInfo& stage, std::uint64_t) {
        if (stage.stage == ExtractionStage::Scanning && !pressed && !childProcesses().empty()) {
            pressed = true;
            pressEscape();
        }
    });
    extractFile(stuck);
    releaseEscape();
    window->setStepListener({});

    EXPECT_TRUE(pressed);
    EXPECT_EQ(text("resultLabel"), kCanceled);
    EXPECT_TRUE(childProcesses().empty()) << "the reader was killed, not left to finish its page";
    expectIdle();
}

// The end message names what the job left unread: a broken archive skipped, and a zip nested past
// the depth that archives are opened to.
TEST_F(ExtractionWindowDocumentsTest, TheEndMessageNamesWhatWasSkippedAndPassedOver) {
    std::string nested = pack(Packing::Zip, {{"e.txt", "deep@example.com"}});
    for (const char* name : {"d.zip", "c.zip", "b.zip", "a.zip"}) {
        nested = pack(Packing::Zip, {{name, nested}});
    }
    folder.write("nested.zip", nested);
    folder.write("broken.zip", std::string("PK\x03\x04", 4) + "not a zip at all");
    folder.write("top.txt", "top@example.com");
    openWindow();
    ReadingOptions options;
    options.readDocuments = true;
    options.skipUnreadable = true;
    window->setReadingOptions(options);
    chooseFolder(q(folder.path()));
    workspace.script().clear();
    workspace.script().answerYes();
    click("createButton");

    ASSERT_EQ(messages().size(), 1u);
    const QString message = messages()[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Skipped, as they could not be read (1):\nbroken.zip: "
                                                  "broken zip archive")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n\nPassed over (1):\nnested.zip/a.zip/b.zip/c.zip/d.zip: "
                                                "archives nested more than four deep are not opened")))
        << message.toStdString();
    EXPECT_EQ(readFile(folder.file("Directory  - Extracted.txt")), "top@example.com\r\n");
    expectIdle();
}

} // namespace
} // namespace orvane::test
