/*
 * Tests how the domain-extension list is read and how addresses are checked against it.
 * parseDomainExtensions turns raw bytes into a status, a line count and a table.
 * loadDomainExtensions does the same from a file path. testDomainExtensions then keeps each
 * AddressTable entry, repairs it by one trailing character, or turns it into "N". Its results are
 * compared with orderedLoop, a plain loop over the table, on random inputs.
 */
#include "engine/extract/domain_extensions.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Extensions = std::vector<std::string>;

Extensions extensionsOf(std::string_view bytes) {
    const DomainLoadOutcome outcome = parseDomainExtensions(bytes);
    // A failed load is recorded here, but the table's extensions are still returned, so one bad
    // case does not hide the others.
    EXPECT_EQ(outcome.status, DomainLoadStatus::Loaded);
    return outcome.table.extensions();
}

// The line-end, lower-casing and dropping rules, shown through the extensions that survive and
// their order.
TEST(DomainExtensions, LineRules) {
    const std::vector<std::pair<std::string, Extensions>> cases = {
        {"com\r\nde\r\n", {"com", "de"}},
        {"com\nde\n", {"com", "de"}},           // LF alone ends a line
        {"com\rde", {"com", "de"}},             // CR alone too; no final line end needed
        {"com\r\n\r\n\nde\r\r", {"com", "de"}}, // empty lines dropped
        {"COM\r\nDe\r\n", {"com", "de"}},       // lower-cased
        {"com \r\n", {"com "}},                 // not trimmed: four characters that never match
        {" \r\n    \r\n      \r\n", {}},        // one to six blanks
        {"museum\r\ntravel\r\n", {}},           // longer than four characters
        {"x\r\n", {}},                          // one character: read, never used
        {"de\r\ncom\r\ninfo\r\nuk\r\nnet\r\nname\r\n", {"info", "name", "com", "net", "de", "uk"}},
        {std::string("c\xC4M\r\n"), {"c\xE4m"}}, // Windows-1252 lower case
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(extensionsOf(bytes), expected) << bytes;
    }
}

// The 500-line limit counts every kept line, including one-character lines that are never matched.
// Lines dropped for length or emptiness do not count.
TEST(DomainExtensions, AtMostFiveHundredLinesAfterTheDroppingRule) {
    std::string lines;
    for (int i = 0; i < 500; ++i) {
        lines += "x\r\n"; // one-character lines count
    }
    for (int i = 0; i < 300; ++i) {
        lines += "toolong\r\n\r\n"; // dropped lines do not
    }
    EXPECT_EQ(parseDomainExtensions(lines).status, DomainLoadStatus::Loaded);
    EXPECT_EQ(parseDomainExtensions(lines).lineCount, 500u);
    EXPECT_EQ(parseDomainExtensions(lines + "com").status, DomainLoadStatus::TooManyLines);
}

TEST(DomainExtensions, LoadsFromAFile) {
    test::TempFolder folder;
    const DomainLoadOutcome loaded = loadDomainExtensions(folder.write("domains.ini", "com\r\nde\r\n"));
    EXPECT_EQ(loaded.status, DomainLoadStatus::Loaded);
    EXPECT_EQ(loaded.table.extensions(), (Extensions{"com", "de"}));

    // A missing file gives NotFound and carries the path it tried. A folder with a file's name is
    // also NotFound.
    const DomainLoadOutcome missing = loadDomainExtensions(folder.file("none.ini"));
    EXPECT_EQ(missing.status, DomainLoadStatus::NotFound);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->path, folder.file("none.ini"));

    EXPECT_EQ(loadDomainExtensions(folder.folder("dir.ini")).status, DomainLoadStatus::NotFound);

    std::string big;
    for (int i = 0; i < 501; ++i) {
        big += "ab\n";
    }
    EXPECT_EQ(loadDomainExtensions(folder.write("big.ini", big)).status, DomainLoadStatus::TooManyLines);
}

// The test as the ordered loop over the table describes it, to compare with the fast one.
std::string orderedLoop(std::string address, const Extensions& table) {
    bool matched = false;
    for (const std::string& e : table) {
        const std::string dotted = "." + e;
        if (address.size() >= dotted.size() &&
            address.compare(address.size() - dotted.size(), dotted.size(), dotted) == 0) {
            matched = true;
        } else if (address.size() > dotted.size() && !matched &&
                   address.compare(address.size() - dotted.size() - 1, dotted.size(), dotted) == 0) {
            address.pop_back();
            matched = true;
        }
    }
    return matched ? address : "N";
}

// Runs the real test on a single address and returns what the table holds afterwards: the address,
// its repaired form, or "N".
std::string testOne(const std::string& address, const std::string& domains) {
    AddressTable table;
    table.append(address);
    testDomainExtensions(table, parseDomainExtensions(domains).table);
    return std::string(table.entry(0));
}

TEST(DomainExtensions, KeepsRepairsOrRemoves) {
    struct Case {
        const char* address;
        const char* domains;
        const char* expected;
    };
    const Case cases[] = {
        {"bob@mail.com", "COM\r\n", "bob@mail.com"},
        {"bob@mail.com", "com \r\n", "N"},
        {"bob@mail.museum", "museum\r\ncom\r\n", "N"},
        {"bob@mail.comx", "com\r\n", "bob@mail.com"}, // one stray character repaired
        {"bob@mail.de1", "de\r\n", "bob@mail.de"},
        {"bob@mail.comxy", "com\r\n", "N"}, // two are not
        {"bob@mail.com", "com\r\nco\r\n", "bob@mail.com"},
        {"bob@mail.com", "co\r\ncom\r\n", "bob@mail.com"}, // longer first whatever the file order
        {"bob@mail.com", "co\r\n", "bob@mail.co"},
        {"bob@com", "com\r\n", "N"},  // the period is required
        {"bob@mail.c", "c\r\n", "N"}, // one-character lines are never used
        {"bob@mail.info", "info\r\nnfo\r\n", "bob@mail.info"},
        {"bob@a.b.cd", "cd\r\nbcd\r\n", "bob@a.b.cd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testOne(c.address, c.domains), c.expected) << c.address << " with " << c.domains;
    }
}

TEST(DomainExtensions, GivesTheResultOfTheOrderedLoop) {
    // Small alphabets make suffix collisions, repeated extensions and repairs common.
    std::mt19937 random(20240611);
    const std::string letters = "ab.";
    auto word = [&](std::size_t minLength, std::size_t maxLength, const std::string& alphabet) {
        std::string text(std::uniform_int_distribution<std::size_t>(minLength, maxLength)(random), 'a');
        for (char& c : text) {
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::string domains;
        const int lineCount = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < lineCount; ++i) {
            domains += word(1, 5, "ab.") + "\r\n";
        }
        const DomainLoadOutcome loaded = parseDomainExtensions(domains);
        AddressTable table;
        std::vector<std::string> addresses;
        for (int i = 0; i < 200; ++i) {
            // Local and domain parts may be empty, so bare "@" and dotted-only domains are
            // compared too.
            addresses.push_back(word(0, 3, letters) + "@" + word(0, 8, letters));
            table.append(addresses.back());
        }
        // true means the hook never asked to stop; here no hook is given.
        ASSERT_TRUE(testDomainExtensions(table, loaded.table));
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            ASSERT_EQ(table.entry(i), orderedLoop(addresses[i], loaded.table.extensions()))
                << addresses[i] << " with " << domains;
        }
    }
}

// The hook is called before any entry (0) and after all entries (the table size, 2), even though
// entry 1 was removed. A removed entry reads as "N".
TEST(DomainExtensions, PassesOverRemovedEntriesAndStopsOnRequest) {
    const DomainLoadOutcome loaded = parseDomainExtensions("com\r\n");
    AddressTable table;
    table.append("a@b.com");
    table.append("b@c.com");
    table.remove(1);
    std::vector<std::uint64_t> calls;
    EXPECT_TRUE(testDomainExtensions(table, loaded.table, [&](std::uint64_t done) {
        calls.push_back(done);
        return true;
    }));
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(table.entry(1), "N");

    AddressTable stopped;
    stopped.append("a@b.net");
    // The hook refuses at 0, so the test returns false before it looks at any entry.
    EXPECT_FALSE(testDomainExtensions(stopped, loaded.table, [](std::uint64_t) { return false; }));
    EXPECT_EQ(stopped.entry(0), "a@b.net"); // not tested
}

} // namespace
} // namespace orvane
