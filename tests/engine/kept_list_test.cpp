// The list an extraction job builds while the sources come in must be byte for byte the list of the
// passes over one whole table: doubles removed (first one kept), removed and empty entries left out,
// the separator after every entry.
#include "engine/extract/extraction.h"
#include "engine/extract/kept_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Entries with many doubles, texts that begin with other texts ("a@b.co" and "a@b.com"), removed and
// empty ones; enough distinct texts that the set of kept entries grows past its small sizes.
std::vector<std::string> sampleEntries() {
    std::vector<std::string> entries;
    std::uint64_t state = 12345;
    for (int i = 0; i < 400'000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t pick = (state >> 33) % 150'000;
        std::string text = "u" + std::to_string(pick) + "@host" + std::to_string(pick % 7) + ".co";
        if ((state >> 20) % 3 == 0) {
            text += "m"; // "....co" and "....com" are different entries
        }
        entries.push_back(pick % 101 == 0 ? std::string() : text);
    }
    return entries;
}

void fill(AddressTable& table, const std::vector<std::string>& entries, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        table.append(entries[k]);
        if (k % 89 == 0) {
            table.remove(table.size() - 1);
        }
    }
}

TEST(KeptList, GivesTheBytesOfThePassesOverTheWholeTable) {
    const std::vector<std::string> entries = sampleEntries();
    for (const ListSeparator separator :
         {ListSeparator::OnePerLine, ListSeparator::Semicolon, ListSeparator::Comma}) {
        for (const bool deleteDoubles : {true, false}) {
            AddressTable whole(entries.size());
            fill(whole, entries, 0, entries.size());
            if (deleteDoubles) {
                ASSERT_TRUE(removeDoubles(whole));
            }
            ListFormatter formatter(separator);
            std::size_t survivors = 0;
            for (std::size_t k = 0; k < whole.size(); ++k) {
                if (!whole.isSkipped(k)) {
                    formatter.add(whole.entry(k));
                    ++survivors;
                }
            }
            const std::string expected = std::move(formatter).finish();

            // Taken in pieces of uneven sizes (one of them empty), as the sources come in.
            KeptList kept(separator, deleteDoubles);
            AddressTable piece(entries.size());
            GrowingArray<std::uint64_t> hashes;
            std::size_t from = 0;
            for (std::size_t size = 0; from < entries.size(); size = size * 2 + 1) {
                const std::size_t to = std::min(entries.size(), from + size);
                piece.clear();
                fill(piece, entries, from, to);
                hashEntries(piece, hashes);
                kept.take(piece, hashes.data());
                from = to;
            }
            EXPECT_EQ(kept.offered(), entries.size());
            EXPECT_EQ(kept.kept(), survivors);
            EXPECT_TRUE(kept.finish() == expected)
                << "separator " << static_cast<int>(separator) << ", doubles deleted " << deleteDoubles;
        }
    }
}

// Texts are compared whole even when their hashes agree: with one hash for every text, "a@b.co" must
// not pass for a double of a kept "a@b.com", nor "a@b.com" for a double of "a@b.co".
TEST(KeptList, CollidingHashesStillCompareWholeTexts) {
    const std::vector<std::string> texts = {"a@b.com", "a@b.co",   "a@b.com", "a@b.c",
                                            "a@b.co",  "a@b.comm", "a@b.c"};
    for (const ListSeparator separator : {ListSeparator::OnePerLine, ListSeparator::Comma}) {
        AddressTable table(texts.size());
        for (const std::string& text : texts) {
            table.append(text);
        }
        const std::vector<std::uint64_t> sameHash(texts.size(), 0xABCDEF0123456789ULL);
        KeptList kept(separator, true);
        kept.take(table, sameHash.data());
        const std::string expected = separator == ListSeparator::OnePerLine
                                         ? "a@b.com\r\na@b.co\r\na@b.c\r\na@b.comm\r\n"
                                         : "a@b.com, a@b.co, a@b.c, a@b.comm, \r\n";
        EXPECT_EQ(kept.finish(), expected);
    }
}

// The sources of --sources, noted by the list as it keeps the entries: for each kept entry the
// origin it was first taken from and how many times it was taken, as one pass over every entry in
// order counts them.
TEST(KeptList, NotesWhereEachKeptEntryWasFirstFoundAndHowOften) {
    const std::vector<std::string> entries = sampleEntries();
    KeptList kept(ListSeparator::Semicolon, true);
    kept.trackSources();
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> expected; // text: origin, count
    std::vector<std::string> order;
    constexpr std::size_t kPieces = 7;
    for (std::size_t piece = 0; piece < kPieces; ++piece) {
        const std::size_t from = entries.size() * piece / kPieces;
        const std::size_t to = entries.size() * (piece + 1) / kPieces;
        AddressTable table(to - from);
        table.trackOrigins();
        for (std::size_t k = from; k < to; ++k) {
            table.setOrigin(static_cast<std::uint32_t>(k % 3)); // members of one source
            table.append(entries[k]);
        }
        GrowingArray<std::uint64_t> hashes;
        hashEntries(table, hashes);
        const auto base = static_cast<std::uint32_t>(piece * 3);
        kept.take(table, hashes.data(), base);
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (table.isSkipped(k)) {
                continue;
            }
            const std::string text(table.entry(k));
            const auto [found, added] = expected.try_emplace(text, base + table.origin(k), 0);
            ++found->second.second;
            if (added) {
                order.push_back(text);
            }
        }
    }
    kept.finish();
    ASSERT_EQ(kept.kept(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(kept.keptEntry(i), order[i]) << i;
        EXPECT_EQ(kept.keptOrigin(i), expected[order[i]].first) << order[i];
        EXPECT_EQ(kept.keptCount(i), expected[order[i]].second) << order[i];
    }
}

} // namespace
} // namespace orvane
