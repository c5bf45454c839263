// The List manager's sorted order, worked in slices: the order of the list viewer's model, for
// lists long enough that sorted runs are merged, and a stop asked for between slices.

#include "engine/common/codepage.h"
#include "engine/lists/entry_order.h"
#include "engine/lists/list_file.h"
#include "gui/viewer/sorted_list_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

// Entries that share long prefixes (beyond the sixteen bytes of the keys), differ in letter case
// only, repeat exactly, are prefixes of one another, or are empty.
std::string awkwardList(std::size_t count) {
    std::mt19937 random(20240611);
    const std::vector<std::string> stems = {"",
                                            "a",
                                            "A",
                                            "ab",
                                            "information.desk",
                                            "INFORMATION.DESK.",
                                            "x@y",
                                            "information.desk.team@example.com",
                                            "\xC9t\xE9",
                                            "\xE9t\xC9"};
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        std::string entry = stems[random() % stems.size()];
        const unsigned tail = random() % 4;
        for (unsigned k = 0; k < tail; ++k) {
            entry += static_cast<char>("aAbB@.0\x80"[random() % 8]);
        }
        bytes += entry + "\r\n";
    }
    return bytes;
}

std::vector<std::uint32_t> expectedOrder(const ListContents& list) {
    std::vector<std::uint32_t> order(list.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&list](std::uint32_t a, std::uint32_t b) {
        return compareFolded(list.entry(a), list.entry(b)) < 0;
    });
    return order;
}

TEST(EntryOrder, SortsLikeTheViewerWithoutRegardToCaseTiesByBytesThenFileOrder) {
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(1000), std::size_t(70'001)}) {
        SCOPED_TRACE(count);
        const ListContents list = parseList(awkwardList(count));
        std::size_t calls = 0;
        const auto order = sortedEntryOrder(list, [&calls] {
            ++calls;
            return true;
        });
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(*order, expectedOrder(list));
        if (count > 65'536) {
            EXPECT_GE(calls, 10u) << "the work is done in slices";
        }

        // The viewer's model shows the same order.
        gui::SortedListModel model;
        model.setList(parseList(awkwardList(count)));
        ASSERT_EQ(model.entryCount(), order->size());
        for (std::size_t row = 0; row < model.entryCount(); ++row) {
            ASSERT_EQ(model.entryAt(row), list.entry((*order)[row])) << row;
        }
    }
}

TEST(EntryOrder, StopsWhenAskedBetweenSlices) {
    const ListContents list = parseList(awkwardList(200'000));
    for (const std::size_t stopAt : {std::size_t(1), std::size_t(5), std::size_t(20)}) {
        std::size_t calls = 0;
        const auto order = sortedEntryOrder(list, [&] { return ++calls < stopAt; });
        EXPECT_FALSE(order.has_value()) << stopAt;
        EXPECT_EQ(calls, stopAt);
    }
}

} // namespace
} // namespace orvane::test
