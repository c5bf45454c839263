/*
 * Runs orvane-cli clean in process against small lists in temporary folders and checks the printed
 * findings, the rewritten list, its backup and the CSV report. Each run goes through clean(),
 * which puts the command name in front of the arguments and sets the program folder to the build
 * output. The tests cover the help text, a full set of checks, dry runs, refusals, and an MX check
 * against a local DNS server that forwards one domain to a second server that stays silent.
 */
#include "cli_harness.h"
#include "support/local_dns_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::cli {
namespace {

using orvane::test::fileExists;
using orvane::test::readFile;

// orvane-cli clean with the data files shipped beside domains.ini in the build folder.
test::Result clean(std::vector<std::string> args) {
    // The command goes first, so the remaining arguments read as they would after orvane-cli clean
    // on a real command line.
    args.insert(args.begin(), "clean");
    test::RunOptions options;
    options.programFolder = ORVANE_BIN_DIR;
    return test::runCli(std::move(args), options);
}

// Six entries in the semicolon layout on one CRLF-ended line; the rewrite keeps this layout,
// trailing "; " included.
constexpr std::string_view kList =
    "info@shop.example; Ann@yaho.com; tom@mailinator.com; x@sub.mailinator.com; "
    "bob@example.org; sue@blocked.example\r\n";

TEST(CleanCommand, HelpNamesEveryCheckAndNeverAMailServer) {
    const test::Result result = clean({"--help"});
    EXPECT_EQ(result.code, 0);
    // The options in the order the checks look at an entry.
    std::size_t last = result.out.find("Options:");
    for (const char* option :
         {"--strict", "--exclude=FILE", "--roles", "--disposable", "--typos=MODE", "--mx",
          "--dns-server=HOST[:PORT]", "--report=FILE", "--dry-run", "--no-backup"}) {
        const std::size_t at = result.out.find(option, last);
        EXPECT_NE(at, std::string::npos) << option;
        last = at;
    }
    std::string words; // the help's words, however they were wrapped
    // Runs of spaces and newlines become one space and leading ones are dropped, so the sentence
    // matches across line breaks.
    for (const char c : result.out) {
        if (c != ' ' && c != '\n') {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    EXPECT_NE(words.find("Orvane never connects to a mail server"), std::string::npos);
}

TEST(CleanCommand, ChecksRewriteTheListInItsSeparator) {
    orvane::test::TempFolder folder;
    const std::string list = folder.write("list.txt", kList);
    const std::string exclude = folder.write("exclude.txt", "@blocked.example\r\n");
    const std::string report = folder.file("report.csv");
    const test::Result result =
        clean({"--roles", "--disposable", "--typos=fix", "--exclude", exclude, "--report", report, list});
    ASSERT_EQ(result.code, 0) << result.err;
    // One line per finding in list order, then the counts: six checked and five found, leaving two
    // entries.
    EXPECT_EQ(result.out, "dropped  role        info@shop.example  role account\n"
                          "fixed    typo        Ann@yaho.com  -> Ann@yahoo.com\n"
                          "dropped  disposable  tom@mailinator.com  disposable domain mailinator.com\n"
                          "dropped  disposable  x@sub.mailinator.com  disposable domain mailinator.com\n"
                          "dropped  exclude     sue@blocked.example  excluded by @blocked.example\n"
                          "6 entries checked; found: exclude 1, role 1, disposable 2, typo 1\n"
                          "The list has been cleaned.\n"
                          "2 entries in database:\n");
    // The typo fix replaces the address where it stood; the dropped entries are gone.
    EXPECT_EQ(readFile(list), "Ann@yahoo.com; bob@example.org; \r\n");
    // The untouched original is kept as list.bak beside the list.
    EXPECT_EQ(readFile(folder.file("list.bak")), kList);
    // The report is CSV with CRLF line ends, one row per finding, in the same order as the printed
    // lines.
    EXPECT_EQ(readFile(report), "address,check,detail,verdict\r\n"
                                "info@shop.example,role,role account,dropped\r\n"
                                "Ann@yaho.com,typo,Ann@yahoo.com,fixed\r\n"
                                "tom@mailinator.com,disposable,disposable domain mailinator.com,dropped\r\n"
                                "x@sub.mailinator.com,disposable,disposable domain mailinator.com,dropped\r\n"
                                "sue@blocked.example,exclude,excluded by @blocked.example,dropped\r\n");
}

TEST(CleanCommand, DryRunAndNoBackup) {
    orvane::test::TempFolder folder;
    const std::string list = folder.write("list.txt", kList);
    // A dry run prints its notice and neither rewrites the list nor writes a backup.
    test::Result result = clean({"--roles", "--dry-run", list});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("Dry run: the list was not changed.\n"), std::string::npos);
    EXPECT_EQ(readFile(list), kList);
    EXPECT_FALSE(fileExists(folder.file("list.bak")));

    // With --no-backup the role entry is removed from the file, yet no list.bak appears.
    result = clean({"--roles", "--no-backup", list});
    EXPECT_EQ(result.code, 0);
    EXPECT_FALSE(fileExists(folder.file("list.bak")));
    EXPECT_EQ(readFile(list).find("info@"), std::string::npos);
}

// With the report on standard output, the rest goes to standard error.
TEST(CleanCommand, ReportToStandardOutput) {
    orvane::test::TempFolder folder;
    const std::string list = folder.write("list.txt", "info@a.example\r\nann@a.example\r\n");
    // "-" as the report file sends the CSV to standard output, so nothing else is printed there.
    const test::Result result = clean({"--roles", "--report", "-", "--dry-run", list});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "address,check,detail,verdict\r\ninfo@a.example,role,role account,dropped\r\n");
    EXPECT_NE(result.err.find("2 entries checked; found: role 1"), std::string::npos);
}

TEST(CleanCommand, RefusalsExitWithTwo) {
    orvane::test::TempFolder folder;
    const std::string list = folder.write("list.txt", kList);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--roles", folder.file("missing.txt")}, "Cannot read " + folder.file("missing.txt")},
        {{"--typos=maybe", list}, "use report or fix"},
        {{"--dns-server", "127.0.0.1", list}, "--dns-server is for --mx"},
        {{"--exclude", folder.file("none.txt"), list},
         "Cannot read the exclusion file " + folder.file("none.txt")},
        {{"--mx", "--dns-server", "resolver.example", list}, "is no IP address"},
        {{"--roles", "--report", list, list}, "the report would overwrite the list"},
    };
    // Each refusal exits with 2, names its reason on standard error and leaves the list byte for
    // byte as it was.
    for (const auto& c : cases) {
        const test::Result result = clean(c.args);
        EXPECT_EQ(result.code, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(readFile(list), kList);
    }
}

TEST(CleanCommand, MxAgainstALocalServer) {
    // This server never answers; queries under slow.test are forwarded to it, so that lookup gets
    // no answer.
    orvane::test::SilentDnsServer silent;
    // mail.test has a real MX, null.test a null MX of ".", and gone.test is not configured at all.
    orvane::test::LocalDnsServer dns("mx-host=mail.test,mx.mail.test,10\nmx-host=null.test,.,0\n"
                                     "server=/slow.test/127.0.0.1#" +
                                     std::to_string(silent.port()) + "\n");
    ASSERT_TRUE(dns.running());
    orvane::test::TempFolder folder;
    const std::string list =
        folder.write("list.txt", "a@mail.test\r\nb@null.test\r\nc@gone.test\r\nd@x.slow.test\r\n");
    const test::Result result = clean({"--mx", "--dns-server", dns.address(), "--no-backup", list});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "dropped  mx          b@null.test  null MX\n"
                          "dropped  mx          c@gone.test  no such domain\n"
                          "unknown  mx          d@x.slow.test  DNS did not answer\n"
                          "4 entries checked; found: mx 3\n"
                          "The list has been cleaned.\n"
                          "2 entries in database:\n");
    // The unknown verdict keeps its entry, so only a and d remain, although the count of 3 above
    // includes it.
    EXPECT_EQ(readFile(list), "a@mail.test\r\nd@x.slow.test\r\n");
}

} // namespace
} // namespace orvane::cli
