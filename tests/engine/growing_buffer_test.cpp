#include "engine/common/growing_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvane {
namespace {

// Two arrays grown in turn from nothing past the sizes where storage changes kind (heap, then huge
// page blocks of their own, replaced by bigger ones as they grow), so their blocks move: every value
// survives.
TEST(GrowingArray, KeepsItsValuesAsItGrowsAndMoves) {
    GrowingArray<std::uint32_t> a;
    GrowingArray<std::uint64_t> b;
    constexpr std::uint32_t kCount = 6'000'000; // past 16 MiB and 32 MiB
    for (std::uint32_t i = 0; i < kCount; ++i) {
        a.push_back(i * 3);
        b.push_back(std::uint64_t{i} * 7);
    }
    ASSERT_EQ(a.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; i += 997) {
        ASSERT_EQ(a[i], i * 3) << i;
        ASSERT_EQ(b[i], std::uint64_t{i} * 7) << i;
    }
    EXPECT_EQ(a[kCount - 1], (kCount - 1) * 3);

    a.truncate(10);
    a.append(b.empty() ? nullptr : reinterpret_cast<const std::uint32_t*>(b.data()), 4);
    EXPECT_EQ(a.size(), 14u);
    EXPECT_EQ(a[9], 27u);
    EXPECT_EQ(a[12], 7u); // the low half of b[1]
}

} // namespace
} // namespace orvane
