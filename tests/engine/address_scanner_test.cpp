#include "engine/extract/address_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// A plus-address is taken whole; a candidate never begins with "+", and a "+" directly left of the
// "@" still ends the left walk at once. The marker test looks left of the whole candidate.
TEST(AddressScanner, TakesPlusAddressesWhole) {
    const std::vector<ScanCase> cases = {
        {"plus inside", "a+bob@x.com", {"a+bob@x.com"}},
        {"plus address in text", "to john+news@example.com now", {"john+news@example.com"}},
        {"leading plus left out", "+bob@x.com", {"bob@x.com"}},
        {"leading pluses left out", " ++bob@x.com", {"bob@x.com"}},
        {"two pluses inside", "a++b@x.com", {"a++b@x.com"}},
        {"plus directly left of the at sign", "a+@bc.com", {}},
        {"plus directly left after a run", "abc.def+@example.com", {}},
        {"plus after the at sign ends the right walk", "bob@x.com+more", {"bob@x.com"}},
        {"plus between two at signs", "a@bcd+efg@x.com ", {"a@bcd", "bcd+efg@x.com"}},
        {"too short without its leading plus", "+a@bc ", {}},
        {"marker left of the whole candidate", "Message-ID: <a+b@x.com>", {}},
        {"marker left of a leading plus is not ended", "Message-ID: <+b@x.com>", {"b@x.com"}},
        {"title marker left of the whole candidate", "<a href x title=a+b@x.com>", {}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(scan(c.text), c.expected) << c.name;
    }
}

// The walks pass many characters at a time: runs of every length around those steps, starting and
// ending at every distance from the ends of the text, beside bytes just outside the address
// characters ("@" "[" "`" "{" "/" ":" and bytes from 0x80 on), give the candidates of the rules.
TEST(AddressScanner, WalksOfEveryLengthStopAtTheFirstOtherCharacter) {
    const std::string letters = "aZ9_.-Qz0x";
    const std::string others = "[`{/:\x80\xC1\xFF ";
    for (std::size_t left = 0; left <= 35; ++left) {
        for (std::size_t right = 0; right <= 35; ++right) {
            for (const std::size_t pad :
                 {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}}) {
                const char before = others[(left + right) % others.size()];
                const char after = others[(left * 3 + right) % others.size()];
                std::string leftRun;
                std::string rightRun;
                for (std::size_t k = 0; k < left; ++k) {
                    leftRun += letters[(k + right) % letters.size()];
                }
                for (std::size_t k = 0; k < right; ++k) {
                    rightRun += letters[(k + left) % letters.size()];
                }
                const std::string text =
                    std::string(pad, ' ') + before + leftRun + "@" + rightRun + after + std::string(pad, ' ');
                std::vector<std::string> expected;
                if (left >= 1 && right >= 1 && left + 1 + right >= 5 && rightRun[0] != '.') {
                    std::string candidate = leftRun + "@" + rightRun;
                    std::transform(candidate.begin(), candidate.end(), candidate.begin(), [](char c) {
                        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
                    });
                    expected.push_back(candidate);
                }
                ASSERT_EQ(scan(text), expected) << "left " << left << ", right " << right << ", pad " << pad;
                // Without the padding and the outer characters: the runs reach the ends of the text.
                const std::string bare = leftRun + "@" + rightRun;
                ASSERT_EQ(scan(bare), expected) << "bare: left " << left << ", right " << right;
            }
        }
    }
    // "+" inside long left runs: taken, never first, and ending the walk when it touches the "@".
    const std::string a20(20, 'a');
    const std::string b20(20, 'b');
    EXPECT_EQ(scan("x " + a20 + "+" + b20 + "@host.com"),
              std::vector<std::string>{a20 + "+" + b20 + "@host.com"});
    EXPECT_EQ(scan("x +++" + a20 + "@h.com"), std::vector<std::string>{a20 + "@h.com"});
    EXPECT_EQ(scan(a20 + b20 + "+@host.com"), std::vector<std::string>{});
}

// The "@"s are looked for 64 bytes at a time, the last bytes of a text with memchr. One or two
// candidates at every place around the edges of those blocks, of the text's end and of a step of the
// hook are all found once, in order. Fails when a block's mask is cut short, or when an "@" past a
// step is taken before the step.
TEST(AddressScanner, FindsAtSignsWhereverTheyFallInABlock) {
    const std::string address = "ab@cd.ef";
    std::vector<std::pair<std::size_t, std::size_t>> places; // (text size, first candidate's place)
    for (const std::size_t size : {8, 63, 64, 65, 72, 127, 128, 129, 200}) {
        for (std::size_t first = 0; first + address.size() <= size; ++first) {
            places.emplace_back(size, first);
        }
    }
    const std::size_t stride = kScanStepStride;
    for (std::size_t first = stride - 80; first < stride + 8; ++first) {
        places.emplace_back(stride + 100, first);
    }
    for (const auto& [size, first] : places) {
        for (const std::size_t gap : {std::size_t{0}, std::size_t{1}, std::size_t{55}, std::size_t{64}}) {
            std::string text(size, ' ');
            text.replace(first, address.size(), address);
            std::vector<std::string> expected = {address};
            if (gap != 0) {
                const std::size_t second = first + address.size() + gap;
                if (second + address.size() > size) {
                    continue;
                }
                text.replace(second, address.size(), address);
                expected.push_back(address);
            }
            AddressTable table;
            std::uint64_t lastStep = 0;
            ASSERT_EQ(scanText(text, table, [&](std::uint64_t done) { return (lastStep = done), true; }),
                      ScanResult::Completed);
            EXPECT_EQ(entriesOf(table), expected) << "size " << size << ", at " << first << ", gap " << gap;
            EXPECT_EQ(lastStep, size);
            // The same text one byte into its source: the steps fall within a block of 64.
            AddressTable shifted;
            ASSERT_EQ(
                scanBlock(ScanWindow{text, 1, 0, true}, shifted, [](std::uint64_t) { return true; }).result,
                ScanResult::Completed);
            EXPECT_EQ(entriesOf(shifted), expected) << "one byte in, size " << size << ", at " << first;
        }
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

// Streams `text` through blocks of `block` bytes the way a reader does: each block is scanned, then
// the bytes from carryStart() on are kept in front of the next one.
std::vector<std::string> scanInBlocks(const std::string& text, std::size_t block) {
    AddressTable table;
    std::string held;
    std::uint64_t offset = 0; // source position of held[0]
    std::size_t from = 0;
    std::size_t next = 0;
    while (true) {
        const std::size_t take = std::min(block, text.size() - next);
        held += text.substr(next, take);
        next += take;
        const bool ends = next == text.size();
        const BlockScan scan = scanBlock(ScanWindow{held, offset, from, ends}, table);
        EXPECT_EQ(scan.result, ScanResult::Completed);
        if (ends) {
            EXPECT_EQ(scan.resumeAt, held.size());
            break;
        }
        const std::size_t keep = carryStart(held, scan.resumeAt);
        from = scan.resumeAt - keep;
        held.erase(0, keep);
        offset += keep;
    }
    return entriesOf(table);
}

// Cuts `text` at the first cut character from each nominal position on and scans the parts apart,
// each from kCutContext bytes before its cut, appending in order.
std::vector<std::string> scanInParts(const std::string& text, std::size_t part) {
    std::vector<std::size_t> cuts = {0};
    for (std::size_t nominal = part; nominal < text.size(); nominal += part) {
        std::size_t cut = std::max(nominal, cuts.back() + 1);
        while (cut < text.size() && !isCutCharacter(text[cut])) {
            ++cut;
        }
        if (cut < text.size()) {
            cuts.push_back(cut);
        }
    }
    cuts.push_back(text.size());
    AddressTable table;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const std::size_t begin = cuts[k] >= kCutContext ? cuts[k] - kCutContext : 0;
        const bool last = k + 2 == cuts.size();
        const std::size_t end = last ? text.size() : cuts[k + 1] + 1; // the cut byte ends the walks
        const std::string held = text.substr(begin, end - begin);
        ScanWindow window{held, begin, cuts[k] - begin, last};
        AddressTable part;
        const BlockScan scan = scanBlock(window, part);
        EXPECT_EQ(scan.result, ScanResult::Completed);
        // The part stops examining at its cut: the "@" sitting past it belongs to the next part.
        for (std::size_t i = 0; i < part.size(); ++i) {
            table.append(part.entry(i));
        }
    }
    return entriesOf(table);
}

// Reading a source in blocks, or in parts scanned apart, finds exactly what one pass finds:
// candidates that cross a block boundary or a cut are taken once, with their markers.
TEST(AddressScanner, BlocksAndPartsFindWhatOnePassFinds) {
    const std::vector<std::string> pieces = {
        "ab", "x.y", "+", "@", " ", "\r", "<", "-", "_", "com", "Message-ID: <", "title=", "References:\r<",
        "\n", ";"};
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        if (round % 50 == 0) {
            text += std::string(700, 'q') + "@" + std::string(700, 'r'); // a run longer than a block
        }
        const std::vector<std::string> whole = scan(text);
        for (const std::size_t size : {1u, 2u, 7u, 64u}) {
            ASSERT_EQ(scanInBlocks(text, size), whole) << "blocks of " << size << " in \"" << text << "\"";
            ASSERT_EQ(scanInParts(text, size), whole) << "parts of " << size << " in \"" << text << "\"";
        }
    }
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
