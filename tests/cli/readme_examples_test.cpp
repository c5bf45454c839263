// The README's command-line sessions, run as written and in order against the built orvane-cli: every
// "$ " line of a fenced block is a command, the lines after it what the terminal shows.
#include "engine/document_fixtures.h"
#include "shell_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::cli {
namespace {

using orvane::test::readFile;
using orvane::test::TempFolder;

struct Step {
    std::string command;
    std::string shown; // what the README shows after it, every line ending in "\n"
};

// The "$ " lines of every fenced block marked as a session (the comment line above it), in order.
std::vector<Step> readmeSessions(const std::string& readme) {
    std::vector<Step> steps;
    std::istringstream lines(readme);
    bool fenced = false;
    bool marked = false;  // the block follows the session mark
    bool session = false; // a "$ " line was met in this block
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("<!-- session:")) {
            marked = true;
        } else if (line.starts_with("```")) {
            fenced = !fenced && marked;
            marked = false;
            session = false;
        } else if (fenced && line.starts_with("$ ")) {
            steps.push_back({line.substr(2), ""});
            session = true;
        } else if (session) {
            steps.back().shown += line + "\n";
        }
    }
    return steps;
}

// The mail folder and the page the examples read, in a home folder of their own.
void writeExampleHome(const TempFolder& home) {
    home.folder("mail");
    home.write("mail/welcome.txt",
               "Write to Carl <carl@example.net> or dora@example.com (dora@example.com for invoices).\r\n");
    std::string message;
    for (int i = 0; i < 7; ++i) {
        message += "From: Ann <ann@example.com>\r\nReply-To: ann@example.com\r\n\r\n";
    }
    std::filesystem::create_directories(home.file("mail/inbox/cur"));
    home.write("mail/inbox/cur/1701.eml", message);
    home.folder("mail/reports");
    home.write("mail/reports/Q3, final.docx",
               orvane::test::officeOpenXml(
                   {{"word/document.xml", "<w:document><w:body><w:p><w:r><w:t>Contact: bob@example.org"
                                          "</w:t></w:r></w:p></w:body></w:document>"}}));
    home.write("page.html", "<p>Mail <a href=\"mailto:eve&#64;example.com\">Eve</a> or "
                            "frank [at] example [dot] org.</p>\n");
}

TEST(ReadmeExamplesTest, EverySessionRunsAsWritten) {
    const std::vector<Step> steps = readmeSessions(readFile(ORVANE_SOURCE_DIR "/README.md"));
    ASSERT_FALSE(steps.empty()) << "no session found in README.md";
    const TempFolder home;
    writeExampleHome(home);
    const std::string programs = std::filesystem::path(ORVANE_CLI_PATH).parent_path().string();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        const test::Result result = test::runShell("export HOME=" + test::shellQuoted(home.path()) +
                                                   " PATH=" + test::shellQuoted(programs) +
                                                   ":\"$PATH\"\ncd ~\nexec 2>&1\n" + step.command);
        // As a terminal shows it: the home folder as the README's, CR LF as a line end.
        std::string shown = result.out;
        for (std::size_t at = shown.find(home.path()); at != std::string::npos;
             at = shown.find(home.path(), at)) {
            shown.replace(at, home.path().size(), "/home/me");
        }
        for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at)) {
            shown.erase(at, 1);
        }
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(shown, step.shown);
    }
}

} // namespace
} // namespace orvane::cli
