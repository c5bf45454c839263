#include "engine/common/codepage.h"
#include "engine/lists/list_file.h"
#include "gui/viewer/sorted_list_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

std::vector<std::string> rowsOf(const gui::SortedListModel& model) {
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < model.entryCount(); ++row) {
        rows.emplace_back(model.entryAt(row));
    }
    return rows;
}

// Entries that agree over their first 8 or 16 folded bytes and differ only in case, length or a NUL
// byte after that: the model's sort must give exactly the order of compareFolded.
TEST(SortedListModel, OrdersAsCompareFoldedAcrossLongSharedPrefixes) {
    const std::string alphabet("aAb\0\xC9\xE9", 6);
    std::vector<std::string> entries;
    std::uint32_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        const std::size_t shared = (state >> 8) % 3 * 8; // 0, 8 or 16 bytes of a common stem
        std::string entry = std::string("Stem.of.sixteen.").substr(0, shared);
        if ((state >> 12) % 2 == 0) {
            lowerCp1252InPlace(entry);
        }
        const std::size_t tail = (state >> 16) % 4;
        for (std::size_t k = 0; k < tail; ++k) {
            state = state * 1103515245u + 12345u;
            entry += alphabet[(state >> 16) % alphabet.size()];
        }
        entries.push_back(entry);
    }
    std::string bytes;
    for (const std::string& entry : entries) {
        bytes += entry + "\r\n";
    }
    const ListContents list = parseList(bytes);
    ASSERT_EQ(list.size(), entries.size());

    gui::SortedListModel model;
    model.setList(parseList(bytes));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return compareFolded(a, b) < 0; });
    EXPECT_EQ(rowsOf(model), entries);

    // Removing marked rows keeps the others in order, and formats them in the chosen layout.
    std::vector<char> removed(model.entryCount(), 0);
    for (std::size_t row = 0; row < removed.size(); row += 3) {
        removed[row] = 1;
    }
    std::string expectedBytes;
    std::vector<std::string> kept;
    for (std::size_t row = 0; row < removed.size(); ++row) {
        if (removed[row] == 0) {
            kept.push_back(entries[row]);
            expectedBytes += entries[row] + "; ";
        }
    }
    EXPECT_EQ(model.formatRemaining(removed, ListSeparator::Semicolon), expectedBytes + "\r\n");
    model.removeMarked(removed);
    EXPECT_EQ(rowsOf(model), kept);
}

} // namespace
} // namespace orvane::test
