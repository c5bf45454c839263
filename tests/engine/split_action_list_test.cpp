/*
 * Tests splitActionList, which cuts an action list file into numbered files beside it, each
 * holding a fixed number of entries. The cases cover suffix numbering, line ends and separators,
 * cuts across the blocks of the streamed read, refusal when no more than one file would result,
 * asking before an older split is replaced, cancelling, an action file that shrinks during the
 * read, and failures that name the path. A RecordingObserver records stages, progress, questions
 * and written files, and it can answer, cancel or act at a chosen moment. A plain
 * ListOperationObserver is used where nothing needs recording.
 */
#include "engine/lists/list_operations.h"
#include "engine/platform/file_system.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane {
namespace {

using S = ListSeparator;
using Outcome = ListOperationOutcome;

// Entries e1 .. en, one per line, in the given line end.
std::string numberedList(std::size_t count, std::string_view lineEnd = "\r\n") {
    // Builds entries "e1" to "eN", each followed by lineEnd. For example, a count of 3 with the
    // default gives "e1\r\ne2\r\ne3\r\n".
    std::string bytes;
    for (std::size_t i = 1; i <= count; ++i) {
        bytes += "e" + std::to_string(i);
        bytes += lineEnd;
    }
    return bytes;
}

// These options differ from the defaults only in the separator.
ListOperationOptions separatedBy(S separator) {
    ListOperationOptions options;
    options.separator = separator;
    return options;
}

// Names are sorted so that comparisons do not depend on the order the directory iterator yields.
// Folders are listed along with files.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One numbering case holds the entries in the list, the entries per file, the expected name
// suffixes in order, and how many entries the last file holds.
struct NumberingCase {
    std::size_t entries;
    std::size_t perFile;
    std::vector<std::string> suffixes;
    std::size_t lastFileEntries;
};

// A failing case reads as its name does, not as bytes.
void PrintTo(const NumberingCase& c, std::ostream* out) {
    *out << c.entries << " entries by " << c.perFile;
}

// The generator given to INSTANTIATE_TEST_SUITE_P names each parameter value.
class SplitNumbering : public testing::TestWithParam<NumberingCase> {};

TEST_P(SplitNumbering, WritesNumberedFilesInOrder) {
    const NumberingCase& c = GetParam();
    test::TempFolder folder;
    const std::string action = folder.write("news - Extracted.txt", numberedList(c.entries));
    test::RecordingObserver observer;
    const auto result = splitActionList(action, c.perFile, separatedBy(S::OnePerLine), observer);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message;
    // A completed split returns the question offering to show the files as its message.
    EXPECT_EQ(result.message, "Do you wish to see the splitted output files?");

    std::vector<std::string> expected;
    for (const std::string& suffix : c.suffixes) {
        // Each output is the action file's name less its last four characters, then "_", the
        // suffix and ".txt". With 25 entries by 10 this gives "news - Extracted_1.txt" through
        // "_3.txt".
        expected.push_back(folder.file("news - Extracted_" + suffix + ".txt"));
    }
    EXPECT_EQ(result.writtenFiles, expected);
    EXPECT_EQ(observer.splitFiles, expected);
    // next carries the entry number from file to file, so the files together must hold e1..eN in
    // order with nothing lost or repeated.
    std::size_t next = 1;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Every file but the last holds perFile entries. For 25 by 10, the third file holds the 5
        // that are left.
        const std::size_t count = k + 1 < expected.size() ? c.perFile : c.lastFileEntries;
        std::string lines;
        for (std::size_t i = 0; i < count; ++i, ++next) {
            lines += "e" + std::to_string(next) + "\r\n";
        }
        EXPECT_EQ(test::readFile(expected[k]), lines) << expected[k];
    }
    // The action file itself is left as it was.
    EXPECT_EQ(test::readFile(action), numberedList(c.entries));
    // The progress bar counts written entries up to n.
    const auto* building = observer.find(ListOperationStage::BuildingSplitFiles);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->maximum, c.entries);
    // Progress counts entries written: the maximum is the entry count, and the last step reaches
    // it.
    EXPECT_EQ(building->steps.back(), c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitNumbering,
    testing::Values(NumberingCase{25, 10, {"1", "2", "3"}, 5},
                    NumberingCase{100, 10, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}, 10},
                    NumberingCase{90, 10, {"01", "02", "03", "04", "05", "06", "07", "08", "09"}, 10},
                    NumberingCase{3, 1, {"1", "2", "3"}, 1}),
    [](const testing::TestParamInfo<NumberingCase>& info) {
        // Test names read like "25_by_10", built from the entry count and the per-file count.
        return std::to_string(info.param.entries) + "_by_" + std::to_string(info.param.perFile);
    });

TEST(Split, EntriesAreWrittenAsTheyStandWhateverTheLineEnds) {
    // Every way of ending lines gives the same files; one line of separated entries is split into
    // its entries first. Letter case and the removal mark are kept.
    const std::vector<std::string> inputs{"A@x.com\r\nN\r\nc@Y.com\r\n", "A@x.com\nN\nc@Y.com\n",
                                          "A@x.com\r\nN\r\nc@Y.com",     "A@x.com\rN\rc@Y.com\r",
                                          "A@x.com; N; c@Y.com; \r\n",   "A@x.com\r\nN\nc@Y.com\r\n"};
    // The inputs use CR LF, LF alone, no final line end, lone CR, one semicolon-separated line,
    // and mixed ends. Every one must give the same two files for each separator, with "N" and
    // letter case kept.
    for (const std::string& input : inputs) {
        for (const S separator : {S::OnePerLine, S::Semicolon}) {
            test::TempFolder folder;
            const std::string action = folder.write("l - Extracted.txt", input);
            ListOperationObserver quiet;
            // With 2 per file, three entries give two files: two entries and then one.
            const auto result = splitActionList(action, 2, separatedBy(separator), quiet);
            ASSERT_EQ(result.outcome, Outcome::Done) << input;
            ASSERT_EQ(result.writtenFiles.size(), 2u);
            if (separator == S::OnePerLine) {
                EXPECT_EQ(test::readFile(result.writtenFiles[0]), "A@x.com\r\nN\r\n") << input;
                EXPECT_EQ(test::readFile(result.writtenFiles[1]), "c@Y.com\r\n") << input;
            } else {
                // In semicolon form each entry is followed by "; ", and each file ends with a
                // single CR LF.
                EXPECT_EQ(test::readFile(result.writtenFiles[0]), "A@x.com; N; \r\n") << input;
                EXPECT_EQ(test::readFile(result.writtenFiles[1]), "c@Y.com; \r\n") << input;
            }
        }
    }
}

TEST(Split, LongListsAreCutAtTheRightLines) {
    // Lines of many lengths, so line ends fall on every byte position of the blocks the split reads;
    // CR LF, LF alone, and one lone CR far into the file.
    std::string crLf;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < 5000; ++i) {
        // Entry i is (i mod 37) copies of a letter picked by i mod 26, then "@" and i. Line
        // lengths therefore keep shifting, so line ends land at every offset within a block.
        entries.push_back(std::string(i % 37, 'a' + static_cast<char>(i % 26)) + "@" + std::to_string(i));
        crLf += entries.back() + "\r\n";
    }
    std::string lf = crLf;
    std::erase(lf, '\r');
    std::string loneCr = crLf;
    // Removes the first LF at or after byte 100000, which leaves a lone CR there. The expected
    // files still end that entry with CR LF, so the lone CR counts as a line end.
    loneCr.erase(loneCr.find('\n', 100000), 1);
    for (const std::string* input : {&crLf, &lf, &loneCr}) {
        test::TempFolder folder;
        const std::string action = folder.write("l - Extracted.txt", *input);
        ListOperationObserver quiet;
        const auto result = splitActionList(action, 333, separatedBy(S::OnePerLine), quiet);
        ASSERT_EQ(result.outcome, Outcome::Done);
        // 5000 entries by 333 gives 15 full files (4995 entries) and a 16th file holding the last
        // 5.
        ASSERT_EQ(result.writtenFiles.size(), 16u);
        std::size_t next = 0;
        for (const std::string& file : result.writtenFiles) {
            std::string expected;
            // The bound on next stops the last file after the five remaining entries.
            for (std::size_t i = 0; i < 333 && next < entries.size(); ++i, ++next) {
                expected += entries[next] + "\r\n";
            }
            EXPECT_EQ(test::readFile(file), expected) << file;
        }
    }
}

TEST(Split, RefusesWhenNoSplitCanBeBuilt) {
    struct Case {
        std::string list;
        std::size_t perFile;
    };
    // The cases are exactly one file's worth (10 by 10), less than one file (10 by 20), an empty
    // list, a single entry by 1, and the largest size_t per file. Each would yield at most one
    // file, so each is refused and leaves the folder holding only the action file.
    for (const Case& c : {Case{numberedList(10), 10}, Case{numberedList(10), 20}, Case{"", 1},
                          Case{"a\r\n", 1}, Case{numberedList(10), SIZE_MAX}}) {
        test::TempFolder folder;
        const std::string action = folder.write("l - Extracted.txt", c.list);
        ListOperationObserver quiet;
        const auto result = splitActionList(action, c.perFile, separatedBy(S::OnePerLine), quiet);
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_EQ(result.message, listtext::kSplitTooSmall);
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"l - Extracted.txt"});
    }
}

TEST(Split, AnOldSplitIsReplacedOnlyWhenTheUserAgrees) {
    for (const bool overwrite : {false, true}) {
        test::TempFolder folder;
        const std::string action = folder.write("l - Extracted.txt", numberedList(3));
        // Candidates for an old split are a non-.txt name in the family, a numbered .txt, a name
        // that differs only in letter case, and a folder. When the user agrees, the first two are
        // deleted and the folder stays.
        folder.write("l - Extracted_old.doc", "x");
        folder.write("l - Extracted_7.txt", "x");
        folder.write("L - Extracted_1.txt", "other list, other letter case");
        folder.folder("l - Extracted_dir");
        test::RecordingObserver observer;
        observer.overwrite = overwrite;
        const auto result = splitActionList(action, 2, separatedBy(S::OnePerLine), observer);
        // Exactly one question is asked whether or not the user agrees.
        EXPECT_EQ(observer.questions, std::vector<std::string>{std::string(listtext::kOverwriteSplit)});
        if (overwrite) {
            // Where names ignore letter case (Windows), the "L" file is part of the old split.
            std::vector<std::string> left{"l - Extracted.txt", "l - Extracted_1.txt", "l - Extracted_2.txt",
                                          "l - Extracted_dir"};
            // samePathText compares names as the platform does. Where "L" and "l" differ, the
            // upper-case file belongs to another list and is kept.
            if (!samePathText("L", "l")) {
                left.insert(left.begin(), "L - Extracted_1.txt");
            }
            ASSERT_EQ(result.outcome, Outcome::Done);
            EXPECT_EQ(filesIn(folder.path()), left);
        } else {
            // Declining leaves every old file in place and writes nothing new.
            EXPECT_EQ(result.outcome, Outcome::Declined);
            EXPECT_EQ(
                filesIn(folder.path()),
                (std::vector<std::string>{"L - Extracted_1.txt", "l - Extracted.txt", "l - Extracted_7.txt",
                                          "l - Extracted_dir", "l - Extracted_old.doc"}));
        }
    }
}

TEST(Split, NeverDeletesTheActionFileInItsOwnFamily) {
    // "list_txt" less its last four characters is "list", so it belongs to the family "list_".
    test::TempFolder folder;
    // The action file "list_txt" falls within its own output family, since its name less four
    // characters is "list" and the outputs are "list_1.txt" and "list_2.txt".
    const std::string action = folder.write("list_txt", numberedList(4));
    test::RecordingObserver observer;
    const auto result = splitActionList(action, 2, separatedBy(S::OnePerLine), observer);
    ASSERT_EQ(result.outcome, Outcome::Done);
    // On the first run, the action file is the only member of the family, so it is not treated as
    // an old split and no question is asked.
    EXPECT_TRUE(observer.questions.empty());
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"list_1.txt", "list_2.txt", "list_txt"}));

    observer.overwrite = true;
    // On the second run, the first run's outputs form an old split, so one question is asked.
    // Agreeing deletes them, but the action file keeps its content.
    ASSERT_EQ(splitActionList(action, 2, separatedBy(S::OnePerLine), observer).outcome, Outcome::Done);
    EXPECT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(test::readFile(action), numberedList(4));
}

TEST(Split, CancelKeepsTheFilesWrittenAndLeavesNoEmptyFile) {
    test::TempFolder folder;
    const std::string action = folder.write("l - Extracted.txt", numberedList(25));
    test::RecordingObserver observer;
    observer.cancelIn = ListOperationStage::BuildingSplitFiles;
    // Cancelling when progress reaches 10 stops the split after the first file of 10 entries. Only
    // that file is reported, and no second file exists, not even an empty one.
    observer.cancelAtValue = 10; // before the second file
    const auto result = splitActionList(action, 10, separatedBy(S::OnePerLine), observer);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_EQ(result.message, "Canceled by user.");
    EXPECT_EQ(result.writtenFiles, std::vector<std::string>{folder.file("l - Extracted_1.txt")});
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"l - Extracted.txt", "l - Extracted_1.txt"}));

    test::RecordingObserver whileLoading;
    // Cancelling while the action list loads stops before the check for an old split. The first
    // run's "_1.txt" would otherwise draw a question, and none is asked.
    whileLoading.cancelIn = ListOperationStage::LoadingActionList;
    EXPECT_EQ(splitActionList(action, 5, separatedBy(S::OnePerLine), whileLoading).outcome,
              Outcome::Cancelled);
    EXPECT_TRUE(whileLoading.questions.empty());
}

// The split streams the action file: cut short by another program while the split runs, it is
// reported (a mapped file would end the process), and no file of the split is left.
TEST(Split, AnActionFileThatShrinksWhileSplitIsReportedAndNothingIsWritten) {
    for (const std::string_view lineEnd : {"\r\n", "\n"}) {
        for (const S separator : {S::OnePerLine, S::Semicolon}) {
            test::TempFolder folder;
            const std::string action = folder.write("l - Extracted.txt", numberedList(5000, lineEnd));
            test::RecordingObserver observer;
            // The action file is cut to 100 bytes as the building stage begins, after loading. The
            // streamed read then finds fewer bytes than expected and reports a change of size.
            observer.onStage = [&](ListOperationStage stage) {
                if (stage == ListOperationStage::BuildingSplitFiles) {
                    std::filesystem::resize_file(action, 100);
                }
            };
            // 5000 entries by 1000 would make five files. After the failure none may remain, and
            // writtenFiles stays empty.
            const auto result = splitActionList(action, 1000, separatedBy(separator), observer);
            ASSERT_EQ(result.outcome, Outcome::Failed);
            EXPECT_EQ(result.error->path, action);
            EXPECT_EQ(result.message, "Cannot read the action list file " + action +
                                          ": the file changed size while it was read");
            EXPECT_TRUE(result.writtenFiles.empty());
            EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"l - Extracted.txt"});
        }
    }
}

TEST(Split, FileFailuresNameThePath) {
    ListOperationObserver quiet;
    {
        test::TempFolder folder;
        const std::string missing = folder.file("gone - Extracted.txt");
        // A missing action file fails with the error's path set to that file.
        const auto result = splitActionList(missing, 2, separatedBy(S::OnePerLine), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, missing);
    }
    {
        // A folder where the second file would go: the first file stays, the failure names the second.
        test::TempFolder folder;
        const std::string action = folder.write("l - Extracted.txt", numberedList(5));
        // A folder carrying the second output's name blocks its write. The first file, already
        // written, is kept and reported, and the message contains the blocked path.
        const std::string blocked = folder.folder("l - Extracted_2.txt");
        const auto result = splitActionList(action, 2, separatedBy(S::OnePerLine), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, blocked);
        EXPECT_NE(result.message.find(blocked), std::string::npos);
        EXPECT_EQ(result.writtenFiles, std::vector<std::string>{folder.file("l - Extracted_1.txt")});
    }
    {
        // An old split file that cannot be deleted (it became a folder with content meanwhile).
        test::TempFolder folder;
        const std::string action = folder.write("l - Extracted.txt", numberedList(5));
        const std::string old = folder.write("l - Extracted_9.txt", "x");
        test::RecordingObserver observer;
        observer.overwrite = true;
        // onQuestion runs when the overwrite question is asked and turns the old split file into a
        // non-empty folder, so deleting it fails. Old files are removed before any new file is
        // written, so "_1.txt" never appears.
        observer.onQuestion = [&] {
            std::filesystem::remove(old);
            std::filesystem::create_directories(old + "/inside");
        };
        const auto result = splitActionList(action, 2, separatedBy(S::OnePerLine), observer);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, old);
        EXPECT_TRUE(result.writtenFiles.empty());
        EXPECT_FALSE(test::fileExists(folder.file("l - Extracted_1.txt")));
    }
}

} // namespace
} // namespace orvane
