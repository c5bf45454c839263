/*
 * Tests reading and writing list files. parseList splits bytes into entries and finds the
 * separator, and formatList writes entries back in a chosen layout. loadListFile and writeListFile
 * wrap them with file work and with limits on entry count, file size and entry length. Round trips
 * tie the two directions together: what formatList writes must parse back to the same entries and
 * separator. The path helpers are checked for the names they derive and for keeping those names in
 * the original folder.
 */
#include "engine/common/number_text.h"
#include "engine/lists/list_file.h"
#include "engine/platform/file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Copies every entry into a std::string so whole lists can be compared with one EXPECT_EQ.
std::vector<std::string> entriesOf(const ListContents& list) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        entries.emplace_back(list.entry(i));
    }
    return entries;
}

// One parse case: name also becomes the gtest test name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
    ListSeparator separator;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ListParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(ListParsing, GivesEntriesAndSeparator) {
    const ParseCase& c = GetParam();
    const ListContents list = parseList(c.bytes);
    EXPECT_EQ(entriesOf(list), c.entries);
    EXPECT_EQ(list.separator(), c.separator);
}

using S = ListSeparator;
// The cases fix these rules. Only a file of a single line is split on separators
// (two_lines_never_split keeps "A;B; " whole). The last separator seen names the layout. A
// trailing separator adds no extra entry. After a separator only a blank is dropped, while a tab
// is kept. Zero bytes or a lone CRLF give one empty entry. LF, a lone CR and CRLF each end a line.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ListParsing,
    testing::Values(
        ParseCase{"semicolon_line", "a@x.com; b@x.com; \r\n", {"a@x.com", "b@x.com"}, S::Semicolon},
        ParseCase{"comma_line", "a@x.com, b@x.com, \r\n", {"a@x.com", "b@x.com"}, S::Comma},
        ParseCase{"single_entry", "a@x.com\r\n", {"a@x.com"}, S::OnePerLine},
        ParseCase{"single_separated_entry", "a@x.com; \r\n", {"a@x.com"}, S::Semicolon},
        ParseCase{"two_lines_never_split", "A;B; \r\nC\r\n", {"A;B; ", "C"}, S::OnePerLine},
        ParseCase{"empty_middle_entry", "A; ; B; \r\n", {"A", "", "B"}, S::Semicolon},
        ParseCase{"mixed_separators_last_wins", "A; B, C; \r\n", {"A", "B", "C"}, S::Semicolon},
        ParseCase{"no_blank_after_separator", "A;B,C", {"A", "B", "C"}, S::Comma},
        ParseCase{"no_trailing_separator", "A; B", {"A", "B"}, S::Semicolon},
        ParseCase{"tab_after_separator_kept", "A;\tB; ", {"A", "\tB"}, S::Semicolon},
        ParseCase{"lone_separator_is_empty", ";", {""}, S::Semicolon},
        ParseCase{"zero_bytes", "", {""}, S::OnePerLine}, ParseCase{"only_crlf", "\r\n", {""}, S::OnePerLine},
        ParseCase{"two_empty_lines", "\r\n\r\n", {"", ""}, S::OnePerLine},
        ParseCase{"lf_and_lone_cr_end_lines", "a\nb\rc\r\nd", {"a", "b", "c", "d"}, S::OnePerLine},
        ParseCase{"blank_lines_kept_as_entries", "a\r\n\r\nb\r\n", {"a", "", "b"}, S::OnePerLine}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Zero bytes and a lone CRLF both parse to a single empty entry and count as an empty list. Two
// line ends give two entries, so they do not.
TEST(ListFile, EmptyListTest) {
    EXPECT_TRUE(parseList("").isEmptyList());
    EXPECT_TRUE(parseList("\r\n").isEmptyList());
    EXPECT_FALSE(parseList("\r\n\r\n").isEmptyList());
    EXPECT_FALSE(parseList("a\r\n").isEmptyList());
}

TEST(ListFile, FormatsBothLayouts) {
    // Separated layouts write the separator, a blank and CRLF after each entry, and a lone CRLF
    // for no entries. One per line writes nothing for no entries.
    EXPECT_EQ(formatList({"B", "A"}, S::Comma), "B, A, \r\n");
    EXPECT_EQ(formatList({"B", "A"}, S::OnePerLine), "B\r\nA\r\n");
    EXPECT_EQ(formatList({}, S::Semicolon), "\r\n");
    EXPECT_EQ(formatList({}, S::OnePerLine), "");
}

TEST(ListFile, WrittenListsLoadBackAsWritten) {
    // The empty middle entry must come back as its own entry in every layout.
    const std::vector<std::string_view> entries{"a@x.com", "", "b@y.org"};
    for (const S separator : {S::OnePerLine, S::Semicolon, S::Comma}) {
        const ListContents list = parseList(formatList(entries, separator));
        EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"a@x.com", "", "b@y.org"}));
        EXPECT_EQ(list.separator(), separator);
    }
}

TEST(ListFile, DisplayTexts) {
    EXPECT_EQ(separatorDisplayText(S::OnePerLine), "List separator: one per line");
    EXPECT_EQ(separatorDisplayText(S::Semicolon), "List separator: semicolon");
    EXPECT_EQ(separatorDisplayText(S::Comma), "List separator: comma");
    EXPECT_EQ(countLabel(1), "1 entries in database:");
}

TEST(ListFile, Names) {
    // The last four characters are cut, whatever they are, before " - Extracted.txt" is added.
    // "page.html" keeps its dot, and "abc" is cut to nothing.
    EXPECT_EQ(listPathForFile("/mail/inbox.txt"), "/mail/inbox - Extracted.txt");
    EXPECT_EQ(listPathForFile("/web/page.html"), "/web/page. - Extracted.txt");
    EXPECT_EQ(listPathForFile("abc"), " - Extracted.txt");
    EXPECT_EQ(listPathForDirectory("/mail/"), "/mail/Directory  - Extracted.txt");
    EXPECT_EQ(listPathForDirectory("/"), "/Directory  - Extracted.txt");
    // backupPath replaces the last three characters with "bak".
    EXPECT_EQ(backupPath("/l/news - Extracted.txt"), "/l/news - Extracted.bak");
    // Chunk 1 is written with two digits before the extension.
    EXPECT_EQ(splitChunkPath("/l/inbox - Extracted.txt", 1, 2), "/l/inbox - Extracted_01.txt");
    EXPECT_TRUE(isInSplitFamily("/l/inbox - Extracted_3.txt", "/l/inbox - Extracted.txt"));
    // Any name that starts with the list's own name without ".txt" followed by '_' belongs to its
    // family, whatever comes after.
    EXPECT_TRUE(isInSplitFamily("/l/inbox - Extracted_old.doc", "/l/inbox - Extracted.txt"));
    // Letter case counts where the system's names have it (not on Windows).
    EXPECT_EQ(isInSplitFamily("/l/Inbox - Extracted_3.txt", "/l/inbox - Extracted.txt"),
              samePathText("L", "l"));

    // Names formed by replacing the last characters must stay in the same folder.
    EXPECT_TRUE(liesBeside(backupPath("/l/abc"), "/l/abc"));
    // Three characters cut from "/l/ab" reach into the folder part, giving "/lbak", so the name
    // leaves /l/. Likewise four cut from "/l/abc" give "/l - Extracted.txt".
    EXPECT_FALSE(liesBeside(backupPath("/l/ab"), "/l/ab"));
    EXPECT_TRUE(liesBeside(listPathForFile("/l/abcd"), "/l/abcd"));
    EXPECT_FALSE(liesBeside(listPathForFile("/l/abc"), "/l/abc"));
    EXPECT_FALSE(liesBeside(listPathForFile("/x/l/a"), "/x/l/a"));
    EXPECT_TRUE(liesBeside(listPathForFile("abcd.txt"), "abcd.txt"));
}

TEST(ListFile, SplitNumberWidth) {
    struct Case {
        std::size_t entries, perChunk;
        int width;
    };
    // Widths as the cases fix them. 250 entries of 100 take 1 digit. 90 of 10 take 2, though that
    // makes only nine chunks. 999 of 1 take 4.
    for (const Case c : {Case{250, 100, 1}, Case{25, 10, 1}, Case{90, 10, 2}, Case{100, 10, 2},
                         Case{1000, 100, 2}, Case{999, 1, 4}, Case{3, 1, 1}}) {
        EXPECT_EQ(splitNumberWidth(c.entries, c.perChunk), c.width) << c.entries << "/" << c.perChunk;
    }
}

TEST(ListFile, LoadReportsMissingFileCapacityAndCancel) {
    test::TempFolder folder;
    const LoadOutcome missing = loadListFile(folder.file("none.txt"), kViewerListCapacity);
    ASSERT_EQ(missing.status, LoadStatus::CannotRead);
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_EQ(missing.error->path, folder.file("none.txt"));

    const std::string three = folder.write("three.txt", "a\r\nb\r\nc\r\n");
    // The capacity counts entries in either layout: three lines, or one line of three entries, are
    // both over a capacity of 2.
    EXPECT_EQ(loadListFile(three, 2).status, LoadStatus::TooManyEntries);
    EXPECT_EQ(loadListFile(folder.write("one.txt", "a; b; c; \r\n"), 2).status, LoadStatus::TooManyEntries);
    const LoadOutcome loaded = loadListFile(three, 3);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(entriesOf(loaded.list), (std::vector<std::string>{"a", "b", "c"}));

    std::vector<std::uint64_t> calls;
    const StepHook stopAtOnce = [&](std::uint64_t done) {
        calls.push_back(done);
        return false;
    };
    // The hook is first called with 0 done, before any entry is read. Returning false there
    // cancels the load at once.
    EXPECT_EQ(loadListFile(three, 3, stopAtOnce).status, LoadStatus::Cancelled);
    EXPECT_EQ(calls, std::vector<std::uint64_t>{0});
}

// A file bigger than a full list can be is refused from its size, before it is read: a sparse file of
// 8 GiB holds nothing on disk, and would take 8 GiB of memory to read.
TEST(ListFile, AFileBiggerThanAFullListIsRefusedBeforeItIsRead) {
    test::TempFolder folder;
    // Writes a short file and then grows it with resize_file to the size wanted.
    const auto sized = [&](const std::string& name, std::uint64_t size) {
        const std::string path = folder.write(name, "a\r\n");
        std::filesystem::resize_file(path, size);
        return path;
    };
    // A file of exactly largestListFile(2) bytes still loads; one byte more is refused, and the
    // reason states the limit with grouped digits.
    const std::string justFits = sized("fits.txt", largestListFile(2));
    EXPECT_EQ(loadListFile(justFits, 2).status, LoadStatus::Loaded);
    const std::string oneMore = sized("over.txt", largestListFile(2) + 1);
    const LoadOutcome over = loadListFile(oneMore, 2);
    ASSERT_EQ(over.status, LoadStatus::CannotRead);
    EXPECT_EQ(over.error->describe("Cannot read"),
              "Cannot read " + oneMore +
                  ": it is larger than 2,052 bytes, more than a list of 2 entries takes");

    // 8 GiB is shifted up from 8 by 30 bits. It is refused for both capacities, with the reason
    // naming each capacity's own limit.
    const std::string huge = sized("huge.txt", std::uint64_t{8} << 30);
    for (const std::size_t capacity : {kViewerListCapacity, kOperationTableCapacity}) {
        const LoadOutcome refused = loadListFile(huge, capacity);
        ASSERT_EQ(refused.status, LoadStatus::CannotRead);
        EXPECT_EQ(refused.error->reason, "it is larger than " + groupedNumber(largestListFile(capacity)) +
                                             " bytes, more than a list of " + groupedNumber(capacity) +
                                             " entries takes");
    }
}

// Entry lengths are kept in 32 bits: a longer entry is refused with a message, never cut. Checked
// here against a small limit in place of 4 GiB, in both layouts.
TEST(ListFile, AnEntryLongerThanAListHoldsIsRefusedNeverCut) {
    for (const std::string bytes :
         {"abc\r\nabcdef\r\nab\r\n", "abc\r\nab\r\nabcdef", "abc; abcdef; ab; \r\n", "abc; ab; abcdef"}) {
        SCOPED_TRACE(bytes);
        ListContents list;
        // With a limit of 5, the six-byte "abcdef" is refused in both layouts, whether or not the
        // text ends with a line end. The list stays empty rather than partly filled. With a limit
        // of 6 all three entries come through, 3 + 6 + 2 = 11 bytes.
        EXPECT_EQ(parseListInto(list, bytes, SIZE_MAX, {}, 5), ParseStatus::EntryTooLong);
        EXPECT_EQ(list.size(), 0u);
        EXPECT_EQ(parseListInto(list, bytes, SIZE_MAX, {}, 6), ParseStatus::Done);
        EXPECT_EQ(list.entry(1).size() + list.entry(0).size() + list.entry(2).size(), 11u);

        test::TempFolder folder;
        const std::string path = folder.write("l.txt", bytes);
        // loadListFile passes the limit on and turns the refusal into CannotRead with that reason.
        const LoadOutcome loaded = loadListFile(path, kViewerListCapacity, {}, 5);
        ASSERT_EQ(loaded.status, LoadStatus::CannotRead);
        EXPECT_EQ(loaded.error->describe("Cannot read"),
                  "Cannot read " + path +
                      ": an entry is longer than 5 bytes, the most a list entry can hold");
    }
    // Without a limit argument the longest entry is 4,294,967,295 bytes, the largest 32-bit
    // unsigned value.
    EXPECT_EQ(entryTooLongReason(),
              "an entry is longer than 4,294,967,295 bytes, the most a list entry can hold");
}

TEST(ListFile, WriteReplacesAtomicallyAndReportsFailure) {
    test::TempFolder folder;
    const std::string path = folder.write("l - Extracted.txt", "old\r\n");
    // No error value means the write succeeded, and the old contents are replaced.
    ASSERT_FALSE(writeListFile(path, {"a", "b"}, S::Semicolon).has_value());
    EXPECT_EQ(test::readFile(path), "a; b; \r\n");

    const std::string missingFolder = folder.file("gone/l - Extracted.txt");
    // Writing into a folder that does not exist gives an error carrying the path and a reason that
    // is not empty.
    const auto error = writeListFile(missingFolder, {"a"}, S::OnePerLine);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, missingFolder);
    EXPECT_FALSE(error->reason.empty());
}

} // namespace
} // namespace orvane
