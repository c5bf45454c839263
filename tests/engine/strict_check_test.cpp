// The strict check ("Keep only well-formed addresses"): each rule, with and without the public suffix
// list, the scanner's mark of candidates cut out of a longer word, and the strict check and the
// list of left-out candidates through a whole extraction.
#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction.h"
#include "engine/extract/rejected_csv.h"
#include "engine/extract/strict_check.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test::readFile;
using test::TempFolder;

// A small public suffix list in the text form of publicsuffix.org.
constexpr std::string_view kSuffixList = "// ===BEGIN ICANN DOMAINS===\n"
                                         "com\norg\nde\nuk\nco.uk\nmuseum\nonline\nphotography\n*.ck\n"
                                         "// ===END ICANN DOMAINS===\n"
                                         "// ===BEGIN PRIVATE DOMAINS===\n"
                                         "github.io\n"
                                         "// ===END PRIVATE DOMAINS===\n";

// The extensions of domains.ini hold at most four letters; "pn", "st", "cf" and "tm" are what the
// one-character repair turns file endings into.
const std::vector<std::string> kDomainLines = {"com", "org", "de", "uk", "pn", "st", "cf", "tm"};

struct Case {
    std::string address;
    std::optional<DropRule> expected;
    bool cutFromWord = false;
};

void expectVerdicts(StrictCheck& check, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const std::optional<DropRule> verdict = check.judge(c.address, c.cutFromWord);
        EXPECT_EQ(verdict, c.expected)
            << c.address << " gave " << (verdict ? dropRuleName(*verdict) : std::string_view("kept"));
    }
}

TEST(StrictCheck, EachRuleWithThePublicSuffixList) {
    TempFolder folder;
    PublicSuffixList suffixes;
    ASSERT_TRUE(suffixes.load(folder.write("list.dat", kSuffixList)));
    const ExtensionTable domains(kDomainLines);
    StrictCheck check(domains, suffixes);
    const std::string label63(63, 'a');
    // 254 characters in all: a local part of 64 and a domain of 189.
    const std::string local64(64, 'x');
    const std::string longDomain = label63 + "." + std::string(63, 'b') + "." + std::string(57, 'c') + ".com";
    expectVerdicts(check, {
                              {"ann@example.com", std::nullopt},
                              {"john+news@mail.example.org", std::nullopt},
                              {"ann@example.co.uk", std::nullopt},
                              // Long and new top-level domains, which domains.ini cannot hold.
                              {"curator@example.museum", std::nullopt},
                              {"shop@example.online", std::nullopt},
                              {"studio@example.photography", std::nullopt},
                              {"ann@" + label63 + ".com", std::nullopt},
                              {local64 + "@" + longDomain, std::nullopt},
                              {local64 + "@x" + longDomain, DropRule::TooLong},
                              // Local part: a dot-atom of at most 64 characters.
                              {local64 + "@example.com", std::nullopt},
                              {local64 + "x@example.com", DropRule::LocalPart},
                              {std::string(200, 'x') + "@example.com", DropRule::LocalPart},
                              {"@example.com", DropRule::LocalPart},
                              {"david...@python.org", DropRule::LocalPart},
                              {"foo..bar@x.org", DropRule::LocalPart},
                              {".ann@example.com", DropRule::LocalPart},
                              // Domain labels.
                              {"test@-example.com", DropRule::DomainLabel},
                              {"test@example-.com", DropRule::DomainLabel},
                              {"foobar@_.com", DropRule::DomainLabel},
                              {"ann@mail..example.com", DropRule::DomainLabel},
                              {"ann@" + label63 + "a.com", DropRule::DomainLabel},
                              // File names.
                              {"logo@2x.png", DropRule::FileName},
                              {"ver@foo.sty", DropRule::FileName},
                              {"setup@x.cfg", DropRule::FileName},
                              {"build@x.tmp", DropRule::FileName},
                              // Cut out of a longer word, as the scanner marks it.
                              {"jane@example.org", DropRule::CutFromWord, true},
                              // The public suffix with a label under it.
                              {"ann@co.uk", DropRule::PublicSuffix},
                              // A domain met before keeps the order of the rules.
                              {"bob@co.uk", DropRule::CutFromWord, true},
                              {"bob@_.com", DropRule::DomainLabel, true},
                              {"bob@2x.png", DropRule::FileName, true},
                              {"ann@foo.ck", DropRule::PublicSuffix},
                              {"ann@bar.foo.ck", std::nullopt},
                              {"ann@example.comx", DropRule::PublicSuffix},
                              {"user@localhost", DropRule::PublicSuffix},
                              {"ann@example.pn", DropRule::PublicSuffix},        // not in this list
                              {"ann@project.github.io", DropRule::PublicSuffix}, // "io" is not listed here
                          });
}

// Without the list the domain table decides, but only as the address stands: its repair would turn a
// file name into an address.
TEST(StrictCheck, WithoutTheListTheDomainTableDecidesWithoutItsRepair) {
    TempFolder folder;
    PublicSuffixList suffixes;
    EXPECT_FALSE(suffixes.load(folder.file("missing.dafsa")));
    const ExtensionTable domains(kDomainLines);
    StrictCheck check(domains, suffixes);
    expectVerdicts(check, {
                              {"ann@example.com", std::nullopt},
                              {"ann@example.pn", std::nullopt},
                              {"dora@host.comx", DropRule::CutToFit},
                              {"logo@2x.pns", DropRule::CutToFit},
                              {"curator@example.museum", DropRule::DomainTable},
                              {"logo@2x.png", DropRule::FileName},
                              {"foo..bar@x.org", DropRule::LocalPart},
                          });
}

// The check remembers the list's verdict per domain, growing its table and starting afresh when it is
// full: many more domains than it holds, met again and again, keep their own verdicts.
TEST(StrictCheck, RemembersEachDomainsOwnVerdict) {
    TempFolder folder;
    PublicSuffixList suffixes;
    ASSERT_TRUE(suffixes.load(folder.write("list.dat", kSuffixList)));
    const ExtensionTable domains(kDomainLines);
    StrictCheck check(domains, suffixes);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100'000; ++i) {
            const std::string domain = "host" + std::to_string(i) + (i % 3 == 0 ? ".comx" : ".com");
            const std::optional<DropRule> expected =
                i % 3 == 0 ? std::optional(DropRule::PublicSuffix) : std::nullopt;
            ASSERT_EQ(check.judge("ann@" + domain, false), expected) << domain << " in round " << round;
        }
    }
}

std::vector<bool> cutMarks(std::string_view text) {
    AddressTable table;
    table.markCutWords();
    EXPECT_EQ(scanText(text, table), ScanResult::Completed);
    std::vector<bool> marks;
    for (std::size_t i = 0; i < table.size(); ++i) {
        marks.push_back(table.cutFromWord(i));
    }
    return marks;
}

TEST(StrictCheck, TheScannerMarksCandidatesCutOutOfALongerWord) {
    struct Mark {
        std::string text;
        bool cut;
    };
    const std::vector<Mark> cases = {
        {"Mary&Jane@example.org", true},
        {"customer/department@x.org", true},
        {"key=value@x.org", true},
        {"DOMAIN\\user@x.org", true},
        {"O'Brien@x.org", true},
        {"5/jane@x.org", true},
        {"Tom & jane@x.org", false},
        {"&jane@x.org", false},
        {"see: jane@x.org", false},
        {"<jane@x.org>", false},
        {"mailto:jane@x.org", false},
        {"\xe9/jane@x.org", false},
        {"path/ /jane@x.org", false},
        {"(Mary)&jane@x.org", false},
        // The rest of what a local part may hold but the scan does not take.
        {"fo*o@bar.com", true},
        {"a!b@x.org", true},
        {"a#b@x.org", true},
        {"a$b@x.org", true},
        {"a%b@x.org", true},
        {"a?b@x.org", true},
        {"a^b@x.org", true},
        {"a`b@x.org", true},
        {"a{b@x.org", true},
        {"a|b@x.org", true},
        {"a}b@x.org", true},
        {"a~b@x.org", true},
        {"**bob@x.org**", false},
        {"see *bob@x.org*", false},
        {"#1 bob@x.org", false},
        {"(a)*b@x.org", false},
    };
    for (const Mark& c : cases) {
        EXPECT_EQ(cutMarks(c.text), std::vector<bool>{c.cut}) << c.text;
    }
    // Without marking, as in a plain job, no entry reads as cut.
    AddressTable plain;
    scanText("Mary&Jane@example.org", plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(plain.cutFromWord(0));
}

class StrictExtraction : public ::testing::Test {
protected:
    ExtractionRequest request(ExtractionMode mode, const std::string& selection) {
        ExtractionRequest r;
        r.mode = mode;
        r.selection = selection;
        r.domainsPath = m_config.write("domains.ini", "com\r\norg\r\nde\r\nuk\r\npn\r\nst\r\n");
        r.publicSuffixPath = m_config.write("list.dat", kSuffixList);
        r.outputPath = m_config.file("list.txt");
        return r;
    }
    struct Answers final : ExtractionObserver {
        bool askReplace(const std::string&) override { return true; }
        bool askProceed(ExtractionMode, std::size_t) override { return true; }
    };
    ExtractionOutcome run(const ExtractionRequest& r) { return extractAddresses(r, m_answers); }

    TempFolder m_config;
    TempFolder m_folder;
    Answers m_answers;
};

constexpr std::string_view kFirstFile = "logo@2x.png ver@foo.sty .@example.com david...@python.org\n"
                                        "ann@example.com Mary&Jane@example.org curator@example.museum\n";
constexpr std::string_view kSecondFile = "foo..bar@x.org test@-example.com foobar@_.com bob@mail.org.\n"
                                         "customer/department@x.org shop@example.online ann@example.com\n";

TEST_F(StrictExtraction, KeepsTheWellFormedAndNamesWhatItLeftOutAndWhy) {
    m_folder.write("a.txt", kFirstFile);
    m_folder.write("b.txt", kSecondFile);
    ExtractionRequest r = request(ExtractionMode::Directory, directorySelection(m_folder.path()));
    r.reading.strictCheck = true;
    r.collectRejected = true;
    const ExtractionOutcome outcome = run(r);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_FALSE(outcome.withoutSuffixList);
    EXPECT_EQ(readFile(outcome.outputPath), "ann@example.com\r\ncurator@example.museum\r\n"
                                            "bob@mail.org\r\nshop@example.online\r\n");
    EXPECT_EQ(rejectedCsv(outcome.rejected), "candidate,rule,file\r\n"
                                             "logo@2x.png,file-name,a.txt\r\n"
                                             "ver@foo.sty,file-name,a.txt\r\n"
                                             ".@example.com,local-part,a.txt\r\n"
                                             "david...@python.org,local-part,a.txt\r\n"
                                             "jane@example.org,cut-from-word,a.txt\r\n"
                                             "foo..bar@x.org,local-part,b.txt\r\n"
                                             "test@-example.com,domain-label,b.txt\r\n"
                                             "foobar@_.com,domain-label,b.txt\r\n"
                                             "department@x.org,cut-from-word,b.txt\r\n");

    // One file read on the calling thread gives the same as the folder read on the pool.
    const std::string whole = m_folder.write("whole.txt", std::string(kFirstFile) + std::string(kSecondFile));
    ExtractionRequest single = request(ExtractionMode::SingleFile, whole);
    single.reading.strictCheck = true;
    single.collectRejected = true;
    const ExtractionOutcome one = run(single);
    ASSERT_EQ(one.status, ExtractionStatus::Written);
    EXPECT_EQ(readFile(one.outputPath), readFile(outcome.outputPath));
    ASSERT_EQ(one.rejected.size(), outcome.rejected.size());
    for (std::size_t k = 0; k < one.rejected.size(); ++k) {
        EXPECT_EQ(one.rejected[k].candidate, outcome.rejected[k].candidate);
        EXPECT_EQ(one.rejected[k].rule, outcome.rejected[k].rule);
        EXPECT_EQ(one.rejected[k].file, whole);
    }
}

// The list of left-out candidates alone changes nothing in the list: it names what the domain table
// dropped. The strict check without the public suffix list falls back on the domain table.
TEST_F(StrictExtraction, TheDefaultListIsUnchangedAndTheTableDecidesWithoutTheList) {
    m_folder.write("a.txt", kFirstFile);
    m_folder.write("b.txt", kSecondFile);
    const ExtractionRequest plain = request(ExtractionMode::Directory, directorySelection(m_folder.path()));
    ASSERT_EQ(run(plain).status, ExtractionStatus::Written);
    const std::string plainList = readFile(plain.outputPath);
    EXPECT_EQ(plainList, "logo@2x.pn\r\nver@foo.st\r\n@example.com\r\ndavid...@python.org\r\n"
                         "ann@example.com\r\njane@example.org\r\nfoo..bar@x.org\r\ntest@-example.com\r\n"
                         "foobar@_.com\r\nbob@mail.org\r\ndepartment@x.org\r\n");

    ExtractionRequest listing = plain;
    listing.collectRejected = true;
    const ExtractionOutcome listed = run(listing);
    EXPECT_EQ(readFile(listing.outputPath), plainList);
    EXPECT_EQ(rejectedCsv(listed.rejected), "candidate,rule,file\r\n"
                                            "curator@example.museum,domain-table,a.txt\r\n"
                                            "shop@example.online,domain-table,b.txt\r\n");

    ExtractionRequest fallback = listing;
    fallback.reading.strictCheck = true;
    fallback.publicSuffixPath = m_config.file("missing.dafsa");
    const ExtractionOutcome table = run(fallback);
    EXPECT_TRUE(table.withoutSuffixList);
    EXPECT_EQ(readFile(fallback.outputPath), "ann@example.com\r\nbob@mail.org\r\n");
    EXPECT_EQ(table.rejected[0].candidate, "logo@2x.png");
    EXPECT_EQ(table.rejected[0].rule, DropRule::FileName);
    EXPECT_EQ(table.rejected.back().candidate, "shop@example.online");
    EXPECT_EQ(table.rejected.back().rule, DropRule::DomainTable);
}

// A local part past RFC 5321's 64 characters, and the tail of one cut at a character the scan does not
// take, are left out under the strict check with their reasons; the plain list keeps both as before.
TEST_F(StrictExtraction, LongAndCutLocalPartsAreLeftOutOnlyUnderTheStrictCheck) {
    const std::string local65(65, 'x');
    const std::string source =
        m_folder.write("a.txt", "fo*o@bar.com " + local65 + "@example.com ann@example.com\n");
    ExtractionRequest plain = request(ExtractionMode::SingleFile, source);
    ASSERT_EQ(run(plain).status, ExtractionStatus::Written);
    EXPECT_EQ(readFile(plain.outputPath), "o@bar.com\r\n" + local65 + "@example.com\r\nann@example.com\r\n");

    ExtractionRequest strict = plain;
    strict.reading.strictCheck = true;
    strict.collectRejected = true;
    const ExtractionOutcome outcome = run(strict);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(readFile(strict.outputPath), "ann@example.com\r\n");
    EXPECT_EQ(rejectedCsv(outcome.rejected), "candidate,rule,file\r\n"
                                             "o@bar.com,cut-from-word," +
                                                 source + "\r\n" + local65 + "@example.com,local-part," +
                                                 source + "\r\n");
}

TEST(RejectedCsv, QuotesWritesUtf8AndDisarmsFormulas) {
    const std::vector<RejectedCandidate> rejected = {
        {"-x@y.png", DropRule::FileName, "=HYPERLINK(\"http://x.example\",\"click\").txt"},
        {"jos\xE9@x.sty", DropRule::FileName, "mail, old/caf\xE9.txt"},
        {"jane@x.org", DropRule::CutFromWord, "archive.zip/member.txt"},
    };
    EXPECT_EQ(rejectedCsv(rejected),
              "candidate,rule,file\r\n"
              "'-x@y.png,file-name,\"'=HYPERLINK(\"\"http://x.example\"\",\"\"click\"\").txt\"\r\n"
              "jos\xC3\xA9@x.sty,file-name,\"mail, old/caf\xC3\xA9.txt\"\r\n"
              "jane@x.org,cut-from-word,archive.zip/member.txt\r\n");
}

} // namespace
} // namespace orvane
