/*
 * Tests the list cleaner. Most tests build a Cleaner, which writes small data files into a
 * temporary folder, switch on the chosen checks in CleanOptions, and load a list through
 * loadListFile before running checkList. Each finding is flattened into one line of address, check
 * name, verdict and detail, so expectations read as plain strings in the order reported.
 * TypoCheck, editDistance and matchesPattern are also tested on their own. applyCleaning and
 * cleanReportCsv are fed a checkList result together with the same loaded list it was made from.
 */
#include "engine/clean/exclusions.h"
#include "engine/clean/list_cleaner.h"
#include "engine/clean/typo_check.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// A data folder of a few lines per file, and a list in it.
struct Cleaner {
    // Every path the fixture hands out lies in this folder: the data files, the lists load writes
    // and the exclusion files the tests write.
    test::TempFolder folder;

    // The data lines carry '#' comment lines, CRLF and LF endings, mixed case and padding.
    // RolesAnyCaseAndWithTag relies on them: it expects NoReply to drop noreply@ and the padded "
    // sales  " to drop sales+eu@, so the loaders skip comments, trim blanks and ignore case.
    Cleaner() {
        folder.write("roles.txt", "# role accounts\r\ninfo\r\nNoReply\r\n  sales  \r\npostmaster\r\n");
        folder.write("disposable_domains.txt", "# throwaway\nmailinator.com\ntrash.example\n");
        // A second throwaway file. DisposableDomainsWithTheirSubdomains expects myjunk.test to be
        // dropped, so both files are read.
        folder.write("disposable_domains_own.txt", "myjunk.test\n");
        // The common domains the typo check measures against inside checkList. TypoSuggestions
        // builds the same six by hand.
        folder.write("mail_domains.txt",
                     "gmail.com\nhotmail.com\nhotmail.co.uk\nyahoo.com\nme.com\naol.com\n");
    }

    // Comes back with every check off, as NoCheckChosenFindsNothing shows, so each test sees only
    // the checks it switches on.
    CleanOptions options() const {
        CleanOptions options;
        options.dataFolder = folder.path();
        // ORVANE_SOURCE_DIR is joined to the literal by string-literal concatenation, so it must
        // be defined as a string literal for the build.
        options.domainsPath = ORVANE_SOURCE_DIR "/resources/domains.ini"; // for the strict check
        return options;
    }

    // Writes the bytes under name and loads them with the operation table's capacity. A load that
    // is not Loaded fails the test without stopping it, and whatever list came back is still
    // returned. Writing under the same name again replaces the list on disk.
    ListContents load(std::string_view bytes, std::string_view name = "list.txt") const {
        const std::string path = folder.write(name, bytes);
        LoadOutcome loaded = loadListFile(path, kOperationTableCapacity);
        EXPECT_EQ(loaded.status, LoadStatus::Loaded);
        return std::move(loaded.list);
    }

    // "address check verdict detail" per finding, in the order reported.
    std::vector<std::string> findings(std::string_view bytes, const CleanOptions& options) const {
        // This observer does not override step, and the tests below expect the check to run to
        // Done with it; ObserverCancels shows the effect of a step that returns false.
        ListCleanerObserver observer;
        const CleanResult result = checkList(load(bytes), options, observer);
        // Streaming result.message puts the cleaner's own reason into the failure output when the
        // outcome is not Done.
        EXPECT_EQ(result.outcome, CleanOutcome::Done) << result.message;
        std::vector<std::string> lines;
        for (const CleanFinding& f : result.findings) {
            lines.push_back(f.address + " " + std::string(cleanCheckName(f.check)) + " " +
                            std::string(cleanVerdictName(f.verdict)) + " " + f.detail);
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

// A role match is made on the local part, in any case, with a +tag cut off. information@ and ann@
// stay. A bare "info" with no '@' is not a role account, and neither is "+info@", whose part
// before the tag is empty. A subdomain in the domain makes no difference.
TEST(ListCleaner, RolesAnyCaseAndWithTag) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    EXPECT_EQ(
        cleaner.findings("INFO@Example.com\r\ninformation@example.com\r\nnoreply@example.com\r\n"
                         "sales+eu@example.com\r\nann@example.com\r\ninfo\r\n+info@example.com\r\n"
                         "postmaster@sub.example.org\r\n",
                         options),
        (Lines{"INFO@Example.com role dropped role account", "noreply@example.com role dropped role account",
               "sales+eu@example.com role dropped role account",
               "postmaster@sub.example.org role dropped role account"}));
}

TEST(ListCleaner, DisposableDomainsWithTheirSubdomains) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.disposable = true;
    EXPECT_EQ(cleaner.findings("a@mailinator.com\r\nb@x.y.MAILINATOR.com\r\nc@notmailinator.com\r\n"
                               "d@mailinator.com.example.org\r\ne@myjunk.test\r\nf@trash.example\r\n"
                               "g@example.com\r\n",
                               options),
              (Lines{"a@mailinator.com disposable dropped disposable domain mailinator.com",
                     "b@x.y.MAILINATOR.com disposable dropped disposable domain mailinator.com",
                     "e@myjunk.test disposable dropped disposable domain myjunk.test",
                     "f@trash.example disposable dropped disposable domain trash.example"}));
}

// The cases fix the rule. A domain within the allowed edits of a common domain gets the nearest
// one. Failing that, a bad ending alone is mended (example.con). A seven-character domain is
// allowed one edit (aol.cm yes, aoo.cmm no), while longer ones take two (gmal.con). A domain as
// short as mr.com gets no guess.
TEST(ListCleaner, TypoSuggestions) {
    WordSet common;
    for (const char* domain :
         {"gmail.com", "hotmail.com", "hotmail.co.uk", "yahoo.com", "me.com", "aol.com"}) {
        common.insert(domain);
    }
    // Built from the same six domains as mail_domains.txt, without the data folder.
    const TypoCheck typos(common);
    const struct {
        const char* domain;
        const char* suggestion; // empty: none
    } cases[] = {
        {"gmial.com", "gmail.com"},         // two letters swapped
        {"gmai.com", "gmail.com"},          // one left out
        {"gmaill.com", "gmail.com"},        // one added
        {"gnail.com", "gmail.com"},         // one changed
        {"gmal.con", "gmail.com"},          // a bad ending and a letter left out
        {"hotmial.co.uk", "hotmail.co.uk"}, // the nearest, not hotmail.com
        {"hotmail.co.uj", "hotmail.co.uk"},
        {"hotmail.couk", "hotmail.co.uk"},
        {"yahoo.cmo", "yahoo.com"},
        {"example.con", "example.com"}, // the ending mended, no common domain near
        {"example.co.ul", "example.co.uk"},
        {"aol.cm", "aol.com"}, // seven characters: one edit
        {"gmail.com", ""},     // common itself
        {"hotmail.co.uk", ""},
        {"example.com", ""},
        {"gxyzl.com", ""},    // three edits
        {"aoo.cmm", ""},      // two edits from a seven-character domain
        {"mr.com", ""},       // too short to guess at
        {"gmail.com.au", ""}, // a real ending added: three edits
    };
    for (const auto& c : cases) {
        // value_or("") turns no suggestion into the empty text the table uses for none.
        EXPECT_EQ(typos.suggest(c.domain).value_or(""), c.suggestion) << c.domain;
    }
}

// The third argument is a limit. A distance within it comes back exact; one beyond it comes back
// as limit + 1. So kitten to sitting gives 3 both with limit 2, where 3 means too far, and with
// limit 5, where it is the real distance.
TEST(ListCleaner, EditDistanceStopsAtItsLimit) {
    // gmial to gmail is one swap and counts as one edit, so adjacent transpositions are a single
    // step.
    EXPECT_EQ(editDistance("gmial.com", "gmail.com", 2), 1u);
    EXPECT_EQ(editDistance("abc", "abc", 0), 0u);
    EXPECT_EQ(editDistance("", "ab", 2), 2u);
    EXPECT_EQ(editDistance("kitten", "sitting", 2), 3u); // over the limit: limit + 1
    EXPECT_EQ(editDistance("kitten", "sitting", 5), 3u);
}

TEST(ListCleaner, TyposReportedOrFixed) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.typos = TypoMode::Report;
    const std::string list = "Ann@Gmial.com\r\nbob@gmail.com\r\ncid@example.con\r\n";
    EXPECT_EQ(cleaner.findings(list, options),
              (Lines{"Ann@Gmial.com typo kept Ann@gmail.com", "cid@example.con typo kept cid@example.com"}));
    options.typos = TypoMode::Fix;
    // The strict check would drop ".con" for its ending: under fix the typo check mends it instead.
    options.strict = true;
    EXPECT_EQ(cleaner.findings(list, options), (Lines{"Ann@Gmial.com typo fixed Ann@gmail.com",
                                                      "cid@example.con typo fixed cid@example.com"}));
}

TEST(ListCleaner, ExclusionPatterns) {
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*@*.gov", "ann@agency.gov", true},
        {"*@*.gov", "ann@gov", false},
        {"test*@*", "tester@x.org", true},
        {"test*@*", "atest@x.org", false},
        {"*", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"ann@example.com", "ann@example.com", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesPattern(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
    }

    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    // The findings show what each form does. A whole address matches regardless of case and is
    // reported in lower case. "@domain" matches that domain and its subdomains but not
    // notblocked.org. A bare domain acts as "@domain". A wildcard pattern is reported as written,
    // and *@*.gov leaves gov.uk alone.
    options.excludePath =
        cleaner.folder.write("exclude.txt", "# suppressed\r\nSue@Example.org\r\n@blocked.org\r\n"
                                            "plain.example\r\n*@*.gov\r\n");
    EXPECT_EQ(cleaner.findings(
                  "sue@example.org\r\nsue@example.org.uk\r\nzed@blocked.org\r\nzed@mail.blocked.org\r\n"
                  "zed@notblocked.org\r\nx@plain.example\r\nann@agency.gov\r\nann@gov.uk\r\n",
                  options),
              (Lines{"sue@example.org exclude dropped excluded by sue@example.org",
                     "zed@blocked.org exclude dropped excluded by @blocked.org",
                     "zed@mail.blocked.org exclude dropped excluded by @blocked.org",
                     "x@plain.example exclude dropped excluded by @plain.example",
                     "ann@agency.gov exclude dropped excluded by *@*.gov"}));
}

// The first check that drops an entry is the one reported: strict, exclude, role, disposable, typo.
TEST(ListCleaner, ChecksReportedInTheirOrder) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.strict = true;
    options.roles = true;
    options.disposable = true;
    options.typos = TypoMode::Report;
    options.excludePath = cleaner.folder.write("exclude.txt", "info@mailinator.com\n");
    EXPECT_EQ(
        cleaner.findings("info@mailinator.com\r\nsales@mailinator.com\r\nann@mailinator.com\r\n"
                         "in..fo@mailinator.com\r\nann@gmial.com\r\nann@example.com\r\n",
                         options),
        (Lines{"info@mailinator.com exclude dropped excluded by info@mailinator.com",
               "sales@mailinator.com role dropped role account",
               "ann@mailinator.com disposable dropped disposable domain mailinator.com",
               "in..fo@mailinator.com strict dropped local-part", "ann@gmial.com typo kept ann@gmail.com"}));
}

// The public throwaway lists also name mistyped common domains (gmial.com): with the typo check on,
// such an address is the typo check's, reported or fixed, never dropped as throwaway.
TEST(ListCleaner, AMistypedCommonDomainOnTheThrowawayListIsATypo) {
    Cleaner cleaner;
    // Overwrites the throwaway file the constructor wrote, so gmial.com is now listed as
    // throwaway.
    cleaner.folder.write("disposable_domains.txt", "mailinator.com\ngmial.com\n");
    CleanOptions options = cleaner.options();
    options.disposable = true;
    const std::string list = "ann@gmial.com\r\nbob@mailinator.com\r\n";
    // With the typo check off, the listed gmial.com is dropped as throwaway like any other listed
    // domain.
    EXPECT_EQ(cleaner.findings(list, options),
              (Lines{"ann@gmial.com disposable dropped disposable domain gmial.com",
                     "bob@mailinator.com disposable dropped disposable domain mailinator.com"}));
    for (const auto& [mode, verdict] :
         {std::pair{TypoMode::Report, "kept"}, std::pair{TypoMode::Fix, "fixed"}}) {
        options.typos = mode;
        EXPECT_EQ(cleaner.findings(list, options),
                  (Lines{std::string("ann@gmial.com typo ") + verdict + " ann@gmail.com",
                         "bob@mailinator.com disposable dropped disposable domain mailinator.com"}));
    }
}

// A big list is checked in two halves side by side: the findings are those of one pass, in order,
// with a domain first met in the second half, and one met in both, fixed alike.
TEST(ListCleaner, BigListCheckedInTwoHalves) {
    Cleaner cleaner;
    std::string bytes;
    for (int k = 0; k < 100000; ++k) {
        // Five addresses are planted at fixed positions among 100,000 generated ones on d0 to
        // d49.example, which no chosen check flags. So the expected findings are exactly these
        // five, in list order. gmial.com sits at 20 and 80000, on both sides of the middle.
        // mailinator.com and yahoo.cmo first appear past it, yahoo.cmo at the very last entry.
        const char* special = k == 10      ? "info@d1.example"
                              : k == 20    ? "cid@gmial.com"
                              : k == 80000 ? "ann@gmial.com"
                              : k == 90000 ? "x@mailinator.com"
                              : k == 99999 ? "bob@yahoo.cmo"
                                           : nullptr;
        bytes += special != nullptr ? special
                                    : "u" + std::to_string(k) + "@d" + std::to_string(k % 50) + ".example";
        // CRLF after every entry, the last one included.
        bytes += "\r\n";
    }
    CleanOptions options = cleaner.options();
    options.roles = true;
    options.disposable = true;
    options.typos = TypoMode::Fix;
    EXPECT_EQ(cleaner.findings(bytes, options),
              (Lines{"info@d1.example role dropped role account", "cid@gmial.com typo fixed cid@gmail.com",
                     "ann@gmial.com typo fixed ann@gmail.com",
                     "x@mailinator.com disposable dropped disposable domain mailinator.com",
                     "bob@yahoo.cmo typo fixed bob@yahoo.com"}));
}

TEST(ListCleaner, NoCheckChosenFindsNothing) {
    Cleaner cleaner;
    // Nothing is switched on, so neither a throwaway domain nor a mistyped domain with a bad
    // ending gives a finding.
    EXPECT_EQ(cleaner.findings("info@mailinator.com\r\nann@gmial.con\r\n", cleaner.options()), Lines{});
}

TEST(ListCleaner, MissingDataFileFails) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    // The data folder does not exist; with roles on, the failure carries the full path of the
    // roles file that could not be read.
    options.dataFolder = cleaner.folder.file("nowhere");
    ListCleanerObserver observer;
    const CleanResult result = checkList(cleaner.load("a@b.com\r\n"), options, observer);
    EXPECT_EQ(result.outcome, CleanOutcome::Failed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->path, cleaner.folder.file("nowhere") + "/roles.txt");
}

TEST(ListCleaner, ObserverCancels) {
    struct Stop : ListCleanerObserver {
        // Returning false from the first step stops the check: the outcome is Cancelled and no
        // finding comes back, not even the role drop the single entry would give.
        bool step(std::uint64_t) override { return false; }
    } stop;
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    const CleanResult result = checkList(cleaner.load("info@b.com\r\n"), options, stop);
    EXPECT_EQ(result.outcome, CleanOutcome::Cancelled);
    EXPECT_TRUE(result.findings.empty());
}

// Runs checkList with a plain observer and returns the whole result, for tests that need more than
// the findings' text.
CleanResult checked(const ListContents& list, const CleanOptions& options) {
    ListCleanerObserver observer;
    return checkList(list, options, observer);
}

// Apply drops and fixes, keeps what the user chose to keep, keeps the separator, backs up first.
TEST(ListCleaner, ApplyWritesTheCleanedList) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    options.typos = TypoMode::Fix;
    // One semicolon line of four entries, so the list loads with the semicolon separator, which
    // the written file keeps.
    const ListContents list = cleaner.load("info@a.com; Ann@gmial.com; sales@b.com; bob@c.org\r\n");
    const CleanResult result = checked(list, options);
    // info@ and sales@ are role accounts and Gmial.com is a typo: three findings, in list order.
    ASSERT_EQ(result.findings.size(), 3u);
    CleanApplyOptions apply;
    apply.keepEntries = {2}; // sales@b.com stays
    ListOperationObserver observer;
    const std::string path = cleaner.folder.file("list.txt");
    const ListOperationResult saved = applyCleaning(path, list, result, apply, observer);
    ASSERT_EQ(saved.outcome, ListOperationOutcome::Done) << saved.message;
    EXPECT_EQ(test::readFile(path), "Ann@gmail.com; sales@b.com; bob@c.org; \r\n");
    EXPECT_EQ(saved.reloaded.size(), 3u);
    EXPECT_EQ(saved.backupPath, cleaner.folder.file("list.bak"));
    // The backup holds the bytes exactly as they were before the write.
    EXPECT_EQ(test::readFile(saved.backupPath), "info@a.com; Ann@gmial.com; sales@b.com; bob@c.org\r\n");
}

TEST(ListCleaner, ApplyRefusesAListChangedSinceLoaded) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    const ListContents list = cleaner.load("info@a.com\r\nbob@c.org\r\n");
    const CleanResult result = checked(list, options);
    // Rewrites the file after the check, so the bytes on disk no longer match the loaded list.
    const std::string path = cleaner.folder.write("list.txt", "someone@else.org\r\n");
    ListOperationObserver observer;
    const ListOperationResult saved = applyCleaning(path, list, result, CleanApplyOptions{}, observer);
    EXPECT_EQ(saved.outcome, ListOperationOutcome::Failed);
    EXPECT_NE(saved.message.find(kChangedSinceLoadedReason), std::string::npos);
    // A refused apply changes nothing on disk: the file keeps the newer bytes and no backup is
    // written.
    EXPECT_EQ(test::readFile(path), "someone@else.org\r\n");
    EXPECT_FALSE(test::fileExists(cleaner.folder.file("list.bak")));
}

TEST(ListCleaner, ReportCsv) {
    Cleaner cleaner;
    CleanOptions options = cleaner.options();
    options.roles = true;
    // An exclusion pattern containing a comma, so its detail text must be quoted in the CSV.
    options.excludePath = cleaner.folder.write("exclude.txt", "*,*\n");
    const CleanResult result = checked(cleaner.load("info@a.com\r\n=x,y@b.com\r\n"), options);
    // Columns are address, check, detail and verdict. A field containing a comma is wrapped in
    // double quotes. The address beginning with '=' gets an apostrophe in front, inside the
    // quotes.
    EXPECT_EQ(cleanReportCsv(result), "address,check,detail,verdict\r\n"
                                      "info@a.com,role,role account,dropped\r\n"
                                      "\"'=x,y@b.com\",exclude,\"excluded by *,*\",dropped\r\n");
}

} // namespace
} // namespace orvane
