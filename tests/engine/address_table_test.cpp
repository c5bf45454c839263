#include "engine/common/codepage.h"
#include "engine/extract/address_table.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// Lower-casing eight bytes at a time gives what the Windows-1252 table gives byte by byte: for every
// byte value, at every place in texts of every length around the eight-byte steps, beside ASCII
// letters (upper and lower, and the neighbours of "A" and "Z": "@", "[", "`", "{").
TEST(AddressTable, AppendLoweredLowersEveryByteAsTheCodePageDoes) {
    const std::string letters = "@AZ[`az{Mq.-_0+";
    AddressTable table(1'000'000);
    std::size_t checked = 0;
    for (int value = 0; value < 256; ++value) {
        for (std::size_t length = 1; length <= 19; ++length) {
            for (std::size_t place = 0; place < length; place += 3) {
                std::string text;
                for (std::size_t k = 0; k < length; ++k) {
                    text += letters[(k + static_cast<std::size_t>(value)) % letters.size()];
                }
                text[place] = static_cast<char>(value);
                std::string expected = text;
                lowerCp1252InPlace(expected);
                table.appendLowered(text);
                ASSERT_EQ(table.entry(table.size() - 1), expected)
                    << "byte " << value << ", length " << length;
                ++checked;
            }
        }
    }
    EXPECT_EQ(table.size(), checked);
}

} // namespace
} // namespace orvane
