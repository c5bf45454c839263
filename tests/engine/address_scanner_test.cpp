#include "engine/extract/address_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

std::vector<std::string> entriesOf(const AddressTable& table) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
        entries.emplace_back(table.entry(i));
    }
    return entries;
}

std::vector<std::string> scan(std::string_view text) {
    AddressTable table;
    EXPECT_EQ(scanText(text, table), ScanResult::Completed);
    return entriesOf(table);
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

TEST(AddressScanner, FindsCandidatesByTheShapeRules) {
    const std::vector<ScanCase> cases = {
        {"empty text", "", {}},
        {"no at sign", "nothing to see here", {}},
        {"at sign at position 1", "@example.com is not one", {}},
        {"nothing after the at sign", "john@ and more", {}},
        {"at sign at the very end", "john@", {}},
        {"period after the at sign", "john@.example.com x", {}},
        {"four characters", " a@bc ", {}},
        {"five characters", " a@bcd ", {"a@bcd"}},
        {"no period needed after the at sign", "user@localhost", {"user@localhost"}},
        {"lower-cased", "Mail John.Doe@Example.COM now", {"john.doe@example.com"}},
        {"plus ends the candidate", "x+john@example.com", {"john@example.com"}},
        {"non-ASCII letter ends the candidate", "J\xe9r\xf4me.b@example.fr", {"me.b@example.fr"}},
        {"trailing period kept by the scan", "Write to bob@mail.org.", {"bob@mail.org."}},
        {"two at signs share characters", "ab@cdef@ghij.com ", {"ab@cdef", "cdef@ghij.com"}},
        {"a short first of two", "a@cd@efgh.com ", {"cd@efgh.com"}},
        {"NUL bytes are delimiters", std::string("\0\0bob@host.com\0", 15), {"bob@host.com"}},
        {"many at signs in a row", "@@@@@@@@@@ a@@b.com", {}},
        {"order of at signs", "one@first.com two@second.org", {"one@first.com", "two@second.org"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(scan(c.text), c.expected) << c.name;
    }
}

TEST(AddressScanner, DropsCandidatesThatFollowAHeaderMarker) {
    const std::vector<std::string> longMarkers = {
        "Message-ID: <", "Message-id: <", "Message ID: <", "Message id: <", "Message Id: <", "Message-Id: <",
        "ith SMTP id <", "th ESMTP id <", "n-Reply-To: <", "n-reply-to: <", "References: <",
    };
    for (const std::string& marker : longMarkers) {
        // Also when the marker begins at position 1.
        EXPECT_EQ(scan(marker + "id123@host.example.com>"), std::vector<std::string>{}) << marker;
        EXPECT_EQ(scan("Received: from x with SMTP id <" + marker + "id123@host.example.com>\r\n"),
                  std::vector<std::string>{})
            << marker;
    }
    const std::vector<ScanCase> cases = {
        {"full received phrase", "by mx with ESMTP id <q1@mx.example.com>;", {}},
        {"in-reply-to", "In-Reply-To: <q1@mx.example.com>", {}},
        {"other capitalisation is not a marker", "MESSAGE-ID: <q1@mx.example.com>", {"q1@mx.example.com"}},
        {"runs to the end of the text: no marker test",
         "Message-ID: <q1@mx.example.com",
         {"q1@mx.example.com"}},
        {"CR reads as a blank", "References:\r<q1@mx.example.com> ", {}},
        {"CR inside the marker", "Message\rID: <q1@mx.example.com> ", {}},
        {"LF is not a blank", "References:\n<q1@mx.example.com> ", {"q1@mx.example.com"}},
        {"title= at the start is too early", "title=bob@example.com x", {"bob@example.com"}},
        {"title= late in the text", "<a href= x title=bob@example.com>", {}},
        {"title= with the delimiter at 13", "0123456title=bob@example.com>", {}},
        {"title= with the delimiter at 12", "012345title=bob@example.com>", {"bob@example.com"}},
        {"(IDENT: early", "(IDENT:bob@example.com)", {"bob@example.com"}},
        {"(IDENT: late", "from host (IDENT:bob@example.com)", {}},
        {"marker must end at the delimiter", "Message-ID: < q1@mx.example.com>", {"q1@mx.example.com"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(scan(c.text), c.expected) << c.name;
    }
}

TEST(AddressScanner, StepHookRunsFromZeroToTheLengthAndStops) {
    std::string text(3 * kScanStepStride + 100, ' ');
    text.replace(10, 15, "one@example.com");
    text.replace(kScanStepStride + 10, 15, "two@example.com");

    std::vector<std::uint64_t> calls;
    AddressTable table;
    EXPECT_EQ(scanText(text, table,
                       [&](std::uint64_t done) {
                           calls.push_back(done);
                           return true;
                       }),
              ScanResult::Completed);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), 0u);
    EXPECT_EQ(calls.back(), text.size());
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    EXPECT_EQ(table.size(), 2u);

    // Stopped after the first stride: the second address is never appended.
    AddressTable stopped;
    EXPECT_EQ(scanText(text, stopped, [](std::uint64_t done) { return done == 0; }), ScanResult::Stopped);
    EXPECT_EQ(entriesOf(stopped), std::vector<std::string>{"one@example.com"});
    // Stopped before anything was examined.
    AddressTable none;
    EXPECT_EQ(scanText(text, none, [](std::uint64_t) { return false; }), ScanResult::Stopped);
    EXPECT_EQ(none.size(), 0u);

    // An empty text counts as one position.
    calls.clear();
    EXPECT_EQ(scanText("", table,
                       [&](std::uint64_t done) {
                           calls.push_back(done);
                           return true;
                       }),
              ScanResult::Completed);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{0, 1}));
}

TEST(AddressScanner, StopsAtTheTableCapacity) {
    AddressTable table(2);
    EXPECT_EQ(scanText("a1@example.com a2@example.com a3@example.com", table), ScanResult::TableFull);
    EXPECT_EQ(entriesOf(table), (std::vector<std::string>{"a1@example.com", "a2@example.com"}));
    // Refused candidates do not count against it.
    AddressTable roomy(1);
    EXPECT_EQ(scanText("@x a@b Message-ID: <x@example.com> a1@example.com", roomy), ScanResult::Completed);
}

TEST(AddressScanner, LongRunsStayLinear) {
    // A run of address characters around many at signs: every at sign is a delimiter, so the walks
    // cover each character at most twice. (Quadratic growth would take minutes here.)
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "abcdefghij@";
    }
    AddressTable table(AddressTable::kDefaultCapacity);
    EXPECT_EQ(scanText(text, table), ScanResult::Completed);
    EXPECT_EQ(table.size(), 199999u);
    EXPECT_EQ(table.entry(0), "abcdefghij@abcdefghij");

    // One at sign in the middle of a long run: one long candidate.
    const std::string run(1 << 20, 'x');
    AddressTable one;
    EXPECT_EQ(scanText(run + "@" + run, one), ScanResult::Completed);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.entry(0).size(), 2 * run.size() + 1);
}

TEST(ReformatAddresses, TrimsPunctuationAtBothEnds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"_abcd@ef.", "abcd@ef"},             // 9 characters: loses both ends
        {"ab@cd-", "N"},                      // 6 characters ending in "-"
        {"-a@b.c", "N"},                      // 6 characters beginning with "-"
        {"..-_@example.com", "@example.com"}, // the part before the at sign disappears
        {"bob@mail.org.", "bob@mail.org"},
        {"bob@mail.org-._", "bob@mail.org"},
        {"_ab@cd.", "N"}, // loses "_", then 6 characters ending in "."
        {"x@y.org", "x@y.org"},
    };
    AddressTable table;
    for (const auto& c : cases) {
        table.append(c.first);
    }
    reformatAddresses(table);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(table.entry(i), cases[i].second) << cases[i].first;
    }
    EXPECT_TRUE(table.isRemoved(1));
}

} // namespace
} // namespace orvane
