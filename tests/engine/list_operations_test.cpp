/*
 * Tests the list operations (purge, merge, reformat and split) by writing list files into a
 * temporary folder, running an operation with an observer, and checking the outcome, the message,
 * the exact saved bytes and the contents loaded back. The observer is either the plain
 * ListOperationObserver or a RecordingObserver that records stages and can cancel or act when a
 * stage starts. Table cases go through expectOperationSaves, which compares the result with the
 * file as saved and as it parses again. The standalone tests cover stage order, window texts,
 * backups, cancellation, file failures, size limits, input checks, permissions, links, pipes,
 * locking between concurrent runs and changes made by other programs. Each test builds its own
 * Lists or TempFolder, so no test shares files with another.
 */
#include "engine/lists/list_operations.h"
#include "engine/platform/file_lock.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using S = ListSeparator;
using Stage = ListOperationStage;
using Outcome = ListOperationOutcome;

// Copies each entry of a ListContents, by index, into a vector so that EXPECT_EQ can compare whole
// lists and print them when they differ.
std::vector<std::string> entriesOf(const ListContents& list) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        entries.emplace_back(list.entry(i));
    }
    return entries;
}

// An action list and a reference list side by side in a fresh folder.
struct Lists {
    // Holds the two list files. action and reference hold the full paths that write returned, and
    // the operations are called with these paths.
    test::TempFolder folder;
    std::string action;
    std::string reference;

    // The reference file is always written, so an operation that reads it finds a zero-byte file
    // when referenceBytes is left out. Both names end in " - Extracted.txt".
    Lists(std::string_view actionBytes, std::string_view referenceBytes = "") {
        action = folder.write("act - Extracted.txt", actionBytes);
        reference = folder.write("ref - Extracted.txt", referenceBytes);
    }
    // This is the backup name the tests expect: the last three characters of the action name are
    // replaced by "bak", so "act - Extracted.txt" becomes "act - Extracted.bak".
    std::string backup() const { return folder.file("act - Extracted.bak"); }
};

// Sets only the separator, doubles and backup fields; every other option keeps its default. By
// default doubles are deleted and no backup is written.
ListOperationOptions optionsWith(S separator, bool deleteDoubles = true, bool backup = false) {
    ListOperationOptions options;
    options.separator = separator;
    options.deleteDoubles = deleteDoubles;
    options.backup = backup;
    return options;
}

// One table row: the name gives the test its suffix, the action and reference fields are the bytes
// written before the run, and saved is the exact byte content the action list must hold
// afterwards.
struct OperationCase {
    const char* name;
    std::string action;
    std::string reference;
    ListOperationOptions options;
    std::string saved;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

// gtest appends this name to the test name, so the names in a suite must be unique and use only
// letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<OperationCase>& info) {
    return info.param.name;
}

// An ASSERT failure inside this void helper returns from the helper only. The byte and entry
// checks below are then skipped for a run that did not finish.
void expectSavedAndReloaded(const ListOperationResult& result, const std::string& path,
                            const std::string& saved) {
    // On failure, the result's message is printed next to the outcome.
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message;
    EXPECT_EQ(test::readFile(path), saved);
    // What the window shows afterwards is the saved file as it loads back.
    const ListContents expected = parseList(saved);
    // Comparing with parseList of the saved bytes, not with the entries before the save, checks
    // that the reload read the file back. Entries that hold separators would differ between the
    // two.
    EXPECT_EQ(entriesOf(result.reloaded), entriesOf(expected));
    EXPECT_EQ(result.reloaded.separator(), expected.separator());
}

// Lets loops and tables pick an operation by value. Split is left out because it also takes a
// count per list.
enum class Op { Purge, Merge, Reformat };

// Reformat uses only the action path; the reference path in lists is ignored for it.
ListOperationResult runOperation(Op op, const Lists& lists, const ListOperationOptions& options,
                                 ListOperationObserver& observer) {
    switch (op) {
    case Op::Purge:
        return purgeReferenced(lists.action, lists.reference, options, observer);
    case Op::Merge:
        return mergeLists(lists.action, lists.reference, options, observer);
    case Op::Reformat:
        // The break leads to the return after the switch, so every path through the function
        // returns a value.
        break;
    }
    return reformatActionList(lists.action, options, observer);
}

// Runs `op` on the case's lists: the action list is saved and loaded back as the case says, and the
// window is told `message`.
void expectOperationSaves(Op op, const OperationCase& c, const std::string& message) {
    // A fresh folder for each call, so the files of one table row never reach another.
    Lists lists(c.action, c.reference);
    // The plain base observer records nothing. It is enough where only the result and the files
    // are checked.
    ListOperationObserver quiet;
    const auto result = runOperation(op, lists, c.options, quiet);
    expectSavedAndReloaded(result, lists.action, c.saved);
    EXPECT_EQ(result.message, message);
}

// A parameterized fixture with no state of its own; each row comes from GetParam.
class Purge : public testing::TestWithParam<OperationCase> {};

TEST_P(Purge, RemovesEveryReferencedEntry) {
    expectOperationSaves(Op::Purge, GetParam(), "Finished deleting referenced e-mail addresses.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Purge,
    testing::Values(OperationCase{"across_letter_case", "A@X.com\r\nb@y.com\r\na@x.com\r\n", "a@X.COM\r\n",
                                  optionsWith(S::OnePerLine), "b@y.com\r\n"},
                    OperationCase{"every_occurrence_removed_unreferenced_doubles_stay",
                                  "x\r\ny\r\nx\r\nz\r\nx\r\ny\r\n", "x\r\nq\r\n", optionsWith(S::OnePerLine),
                                  "y\r\nz\r\ny\r\n"},
                    OperationCase{"nothing_referenced_still_rewritten", "B@y.com\r\nC@z.com\r\n",
                                  "q@q.com\r\n", optionsWith(S::Semicolon), "b@y.com; c@z.com; \r\n"},
                    OperationCase{"exact_comparison_no_trimming", "a\r\n a\r\na.\r\n", "a\r\n",
                                  optionsWith(S::OnePerLine), " a\r\na.\r\n"},
                    OperationCase{"one_line_reference_split", "a\r\nb\r\nc\r\n", "C; A; \r\n",
                                  optionsWith(S::OnePerLine), "b\r\n"},
                    OperationCase{"every_entry_removed_one_per_line", "a\r\nb\r\n", "b\r\na\r\n",
                                  optionsWith(S::OnePerLine), ""},
                    OperationCase{"every_entry_removed_separated", "a\r\nb\r\n", "b\r\na\r\n",
                                  optionsWith(S::Comma), "\r\n"},
                    OperationCase{"empty_reference_removes_empty_entries", "a\r\n\r\nb\r\n", "",
                                  optionsWith(S::OnePerLine), "a\r\nb\r\n"}),
    caseName);

// Same fixture shape as Purge, with merge's finishing message.
class Merge : public testing::TestWithParam<OperationCase> {};

TEST_P(Merge, AppendsTheReferenceList) {
    expectOperationSaves(Op::Merge, GetParam(), "Finished merging files.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    testing::Values(OperationCase{"doubles_deleted", "a\r\nb\r\n", "b\r\nc\r\n", optionsWith(S::OnePerLine),
                                  "a\r\nb\r\nc\r\n"},
                    OperationCase{"doubles_kept", "a\r\nb\r\n", "b\r\nc\r\n",
                                  optionsWith(S::OnePerLine, false), "a\r\nb\r\nb\r\nc\r\n"},
                    OperationCase{"first_occurrence_in_action_part_survives", "a\r\nB\r\n",
                                  "c\r\nb\r\na\r\nc\r\n", optionsWith(S::OnePerLine), "a\r\nb\r\nc\r\n"},
                    OperationCase{"reference_keeps_its_case", "a@x.com\r\n", "A@X.com\r\na@x.com\r\n",
                                  optionsWith(S::OnePerLine), "a@x.com\r\nA@X.com\r\n"},
                    OperationCase{"one_line_reference_appended_entry_by_entry", "A\r\n", "c; d; \r\n",
                                  optionsWith(S::Comma), "a, c, d, \r\n"},
                    OperationCase{"one_address_without_separator", "a\r\nb\r\n", "c\r\n",
                                  optionsWith(S::OnePerLine), "a\r\nb\r\nc\r\n"},
                    OperationCase{"zero_byte_reference_adds_nothing", "B\r\nb\r\nC\r\n", "",
                                  optionsWith(S::Semicolon), "b; c; \r\n"},
                    OperationCase{"empty_line_reference_adds_an_empty_entry", "a\r\nb\r\n", "\r\n",
                                  optionsWith(S::OnePerLine), "a\r\nb\r\n\r\n"},
                    OperationCase{"removal_mark_never_written", "a\r\n", "N\r\nc\r\nN\r\n",
                                  optionsWith(S::OnePerLine, false), "a\r\nc\r\n"}),
    caseName);

// Reformat takes no reference list, so every row leaves reference empty.
class Reformat : public testing::TestWithParam<OperationCase> {};

TEST_P(Reformat, RewritesTheActionList) {
    expectOperationSaves(Op::Reformat, GetParam(), "Finished.");
}

INSTANTIATE_TEST_SUITE_P(Cases, Reformat,
                         testing::Values(OperationCase{"one_per_line_to_comma", "A@x.com\r\nb@y.com\r\n", "",
                                                       optionsWith(S::Comma), "a@x.com, b@y.com, \r\n"},
                                         OperationCase{"one_line_to_one_per_line", "A@x.com; B@y.com; \r\n",
                                                       "", optionsWith(S::OnePerLine),
                                                       "a@x.com\r\nb@y.com\r\n"},
                                         OperationCase{"same_separator_doubles_kept", "B\r\nA\r\nb\r\n", "",
                                                       optionsWith(S::OnePerLine, false), "b\r\na\r\nb\r\n"},
                                         OperationCase{"doubles_in_any_case_keep_the_first_place",
                                                       "X@a.com\r\ny\r\nx@A.COM\r\nx@a.com\r\n", "",
                                                       optionsWith(S::OnePerLine), "x@a.com\r\ny\r\n"},
                                         OperationCase{"empty_file_is_one_empty_entry", "", "",
                                                       optionsWith(S::Semicolon), "; \r\n"},
                                         OperationCase{"lf_line_ends_written_as_crlf", "a\nb\n", "",
                                                       optionsWith(S::OnePerLine), "a\r\nb\r\n"}),
                         caseName);

TEST(ListOperations, ReloadGivesTheSavedFileAsItLoads) {
    // Entries holding separators, saved on one line, load back as more entries than were saved.
    Lists lists("a;b\r\nc\r\n");
    ListOperationObserver quiet;
    // "a;b" and "c" are saved as "a;b; c; " on one line. Reloading splits at every ';', which
    // gives three entries.
    const auto result = reformatActionList(lists.action, optionsWith(S::Semicolon), quiet);
    ASSERT_EQ(result.outcome, Outcome::Done);
    EXPECT_EQ(entriesOf(result.reloaded), (std::vector<std::string>{"a", "b", "c"}));
    // The label counts the reloaded entries, not the two that were saved.
    EXPECT_EQ(countLabel(result.reloaded.size()), "3 entries in database:");

    // Every entry removed: one blank entry, "1 entries in database:".
    Lists gone("a\r\n", "A\r\n");
    const auto purged = purgeReferenced(gone.action, gone.reference, optionsWith(S::OnePerLine), quiet);
    ASSERT_EQ(purged.outcome, Outcome::Done);
    // With every entry gone, the reload is the single blank entry that isEmptyList reports.
    EXPECT_TRUE(purged.reloaded.isEmptyList());
}

TEST(ListOperations, StagesComeInTheWindowsOrder) {
    // Three action entries and two reference entries, one of which (b) is in both lists.
    Lists lists("a\r\nb\r\nc\r\n", "x\r\nb\r\n");
    test::RecordingObserver purge;
    purgeReferenced(lists.action, lists.reference, optionsWith(S::OnePerLine), purge);
    EXPECT_EQ(purge.stageOrder(), (std::vector<Stage>{Stage::LoadingActionList, Stage::LoadingReferenceList,
                                                      Stage::PurgingDoubles, Stage::BackingUp, Stage::Saving,
                                                      Stage::LoadingNewActionList}));
    // The last step of each loading stage equals its entry count: three action entries and two
    // reference entries. The purging maximum equals the action count of 3.
    EXPECT_EQ(purge.stages[0].steps.back(), 3u);
    EXPECT_EQ(purge.stages[1].steps.back(), 2u);
    EXPECT_EQ(purge.stages[2].maximum, 3u);
    EXPECT_EQ(purge.stages[2].steps.back(), 3u);

    // Merge counts the reference entries on from the action count.
    test::RecordingObserver merge;
    mergeLists(lists.action, lists.reference, optionsWith(S::OnePerLine), merge);
    const auto* reference = merge.find(Stage::LoadingReferenceList);
    ASSERT_NE(reference, nullptr);
    // In merge, the reference steps continue from the action count of 3 instead of starting again.
    EXPECT_EQ(reference->steps.front(), 3u);
    EXPECT_EQ(reference->steps.back(), 4u);
    EXPECT_EQ(merge.find(Stage::PurgingDoubles)->maximum, 4u);

    // Without doubles to delete there is no work stage (and no progress bar).
    test::RecordingObserver reformat;
    reformatActionList(lists.action, optionsWith(S::OnePerLine, false), reformat);
    EXPECT_EQ(reformat.stageOrder(), (std::vector<Stage>{Stage::LoadingActionList, Stage::BackingUp,
                                                         Stage::Saving, Stage::LoadingNewActionList}));
}

// progressText gives an optional string: a text for the operation and stage with the step and
// maximum filled in, or none.
TEST(ListOperations, WindowTextsFollowTheStages) {
    using listtext::progressText;
    EXPECT_EQ(progressText(ListOperation::Merge, Stage::LoadingReferenceList, 101, 0),
              "Loading e-mail addresses from reference list... 101");
    EXPECT_EQ(progressText(ListOperation::Purge, Stage::PurgingDoubles, 3, 40),
              "Purging double e-mail addresses found... item #3 of 40.");
    // The same stage has a shorter text for reformat, without the item counts.
    EXPECT_EQ(progressText(ListOperation::Reformat, Stage::PurgingDoubles, 3, 40),
              "Purging double e-mail addresses...");
    // Split shows no text for this stage.
    EXPECT_EQ(progressText(ListOperation::Split, Stage::LoadingActionList, 3, 0), std::nullopt);
    EXPECT_EQ(listtext::buildingSplitFiles(2), "Building 2 separate e-mail lists...");
}

TEST(ListOperations, BackupIsTheFileAsItWasBeforeTheSave) {
    Lists lists("B@y.com\r\nA@x.com\r\n", "q\r\n");
    // An existing backup must be replaced, not kept or appended to.
    lists.folder.write("act - Extracted.bak", "older backup\r\n");
    ListOperationObserver quiet;
    const auto result =
        purgeReferenced(lists.action, lists.reference, optionsWith(S::OnePerLine, true, true), quiet);
    ASSERT_EQ(result.outcome, Outcome::Done);
    EXPECT_EQ(result.backupPath, lists.backup());
    // The backup holds the bytes before the purge, upper case included, while the list holds the
    // lowercased result. q matches nothing, so both entries stay.
    EXPECT_EQ(test::readFile(lists.backup()), "B@y.com\r\nA@x.com\r\n");
    EXPECT_EQ(test::readFile(lists.action), "b@y.com\r\na@x.com\r\n");

    // Without a backup an older one stays as it is.
    lists.folder.write("act - Extracted.bak", "older backup\r\n");
    reformatActionList(lists.action, optionsWith(S::Comma, true, false), quiet);
    EXPECT_EQ(test::readFile(lists.backup()), "older backup\r\n");

    // A list whose backup name would be its own name is rewritten without a backup.
    const std::string self = lists.folder.write("list.bak", "A\r\n");
    // "list.bak" would get the backup name "list.bak", its own path.
    const auto selfResult = reformatActionList(self, optionsWith(S::OnePerLine, true, true), quiet);
    ASSERT_EQ(selfResult.outcome, Outcome::Done);
    EXPECT_TRUE(selfResult.backupPath.empty());
    EXPECT_EQ(test::readFile(self), "a\r\n");
}

TEST(ListOperations, CancelChangesNoFile) {
    struct Case {
        Op op;
        Stage stage;
        bool deleteDoubles;
    };
    // Each case cancels in a stage that the operation reaches with these options. Reformat without
    // doubles deleted has no PurgingDoubles stage, so it cancels while loading.
    for (const Case c :
         {Case{Op::Purge, Stage::LoadingActionList, true}, Case{Op::Purge, Stage::LoadingReferenceList, true},
          Case{Op::Purge, Stage::PurgingDoubles, true}, Case{Op::Merge, Stage::LoadingReferenceList, true},
          Case{Op::Merge, Stage::PurgingDoubles, true}, Case{Op::Reformat, Stage::LoadingActionList, false},
          Case{Op::Reformat, Stage::PurgingDoubles, true}}) {
        // The stage number tells apart the failures of different cases in the report.
        SCOPED_TRACE(static_cast<int>(c.stage));
        // New files for each case, so a save that a case failed to prevent cannot hide behind the
        // next case.
        Lists lists("B\r\na\r\nb\r\n", "a\r\n");
        // With backups on, an existing backup that stays "older" shows that the backup step was
        // never reached.
        lists.folder.write("act - Extracted.bak", "older\r\n");
        test::RecordingObserver observer;
        observer.cancelIn = c.stage;
        const auto result =
            runOperation(c.op, lists, optionsWith(S::Semicolon, c.deleteDoubles, true), observer);
        EXPECT_EQ(result.outcome, Outcome::Cancelled);
        EXPECT_EQ(result.message, "Canceled by user.");
        EXPECT_EQ(test::readFile(lists.action), "B\r\na\r\nb\r\n");
        EXPECT_EQ(test::readFile(lists.backup()), "older\r\n");
        // The cancelled stage is the last one recorded, so no backup or save stage started after
        // it.
        EXPECT_EQ(observer.stageOrder().back(), c.stage);
    }
}

// A big purge looks up the second half of the action list on a thread of its own: the marks are
// those of one pass, the steps still rise to the count, and a cancel still changes nothing.
TEST(ListOperations, ABigPurgeMarksWhatOnePassMarks) {
    std::string action;
    std::string reference;
    std::string expected;
    // Large enough that, as the comment above says, the marking is split between two threads.
    constexpr int kCount = 200'000;
    for (int i = 0; i < kCount; ++i) {
        const std::string entry = (i % 7 == 0 ? "E" : "e") + std::to_string(i) + "@x.com";
        action += entry + "\r\n";
        if (i % 3 == 0 || i % 1000 == 999) {
            reference += "E" + std::to_string(i) + "@X.COM\r\n";
        } else {
            expected += "e" + std::to_string(i) + "@x.com\r\n";
        }
    }
    // A reference entry that matches no action entry must not disturb the result.
    reference += "nobody@x.com\r\n";
    {
        Lists lists(action, reference);
        test::RecordingObserver observer;
        const auto result =
            purgeReferenced(lists.action, lists.reference, optionsWith(S::OnePerLine), observer);
        ASSERT_EQ(result.outcome, Outcome::Done) << result.message;
        // EXPECT_TRUE on == avoids printing two multi-megabyte strings when the check fails.
        EXPECT_TRUE(test::readFile(lists.action) == expected);
        const auto* marking = observer.find(Stage::PurgingDoubles);
        ASSERT_NE(marking, nullptr);
        ASSERT_FALSE(marking->steps.empty());
        // The steps may come from both halves of the work, but as recorded they never go
        // backwards.
        EXPECT_TRUE(std::is_sorted(marking->steps.begin(), marking->steps.end()));
        EXPECT_EQ(marking->steps.back(), static_cast<std::uint64_t>(kCount));
    }
    Lists lists(action, reference);
    test::RecordingObserver cancelling;
    cancelling.cancelIn = Stage::PurgingDoubles;
    const auto cancelled =
        purgeReferenced(lists.action, lists.reference, optionsWith(S::OnePerLine), cancelling);
    EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
    EXPECT_TRUE(test::readFile(lists.action) == action);
}

// Each failure names the path in error->path and puts both the path and the reason into the
// message.
TEST(ListOperations, FileFailuresNameThePathAndChangeNothing) {
    ListOperationObserver quiet;
    {
        Lists lists("a\r\n", "b\r\n");
        const std::string missing = lists.folder.file("gone - Extracted.txt");
        const auto result = purgeReferenced(missing, lists.reference, optionsWith(S::OnePerLine), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, missing);
        EXPECT_NE(result.message.find(missing), std::string::npos);
        EXPECT_NE(result.message.find(result.error->reason), std::string::npos);
        // A failed purge must not create the missing action list.
        EXPECT_FALSE(test::fileExists(missing));

        const auto noReference = mergeLists(lists.action, missing, optionsWith(S::OnePerLine), quiet);
        ASSERT_EQ(noReference.outcome, Outcome::Failed);
        EXPECT_EQ(noReference.error->path, missing);
        // A missing reference leaves the action list unchanged.
        EXPECT_EQ(test::readFile(lists.action), "a\r\n");

        // A folder given as the action list fails instead of being read or replaced.
        const auto folderAsList = reformatActionList(lists.folder.path(), optionsWith(S::OnePerLine), quiet);
        EXPECT_EQ(folderAsList.outcome, Outcome::Failed);
    }
    {
        // The backup cannot be written: the list is not saved either.
        Lists lists("A\r\n", "b\r\n");
        // A folder where the backup file would go makes the backup write fail. The test then
        // checks that the list is left as it was.
        lists.folder.folder("act - Extracted.bak");
        const auto result = reformatActionList(lists.action, optionsWith(S::OnePerLine, true, true), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, lists.backup());
        EXPECT_EQ(test::readFile(lists.action), "A\r\n");
    }
    {
        // The folder goes away just before the save: the list (moved with it) is whole.
        Lists lists("A\r\nb\r\n", "b\r\n");
        const std::string moved = lists.folder.file("moved");
        const std::string inner = lists.folder.folder("inner");
        // Runs on a copy inside "inner", so that renaming the folder during the run moves the list
        // away from the path the operation holds.
        const std::string innerAction = inner + "/act - Extracted.txt";
        std::filesystem::copy_file(lists.action, innerAction);
        test::RecordingObserver observer;
        // The rename happens when the Saving stage starts, after the list has been loaded and
        // purged.
        observer.onStage = [&](Stage stage) {
            if (stage == Stage::Saving) {
                std::filesystem::rename(inner, moved);
            }
        };
        const auto result =
            purgeReferenced(innerAction, lists.reference, optionsWith(S::OnePerLine), observer);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, innerAction);
        // The moved copy still holds the original bytes, so the failed save left no partial file.
        EXPECT_EQ(test::readFile(moved + "/act - Extracted.txt"), "A\r\nb\r\n");
    }
}

// A list named with fewer characters than its backup or split names replace would have them
// written into the parent folder, over an unrelated file there: refused, nothing written anywhere.
TEST(ListOperations, ANameTooShortForItsBackupOrSplitNamesIsRefused) {
    ListOperationObserver quiet;
    test::TempFolder folder;
    // The lists live in "in", so a backup or split name that escaped into the parent would show up
    // in parentFiles.
    const std::string inner = folder.folder("in");
    // "ab" has two characters, fewer than the three that "bak" replaces.
    const std::string twoLetters = folder.write("in/ab", "b\r\na\r\nc\r\n");
    // "abc" is long enough for "bak", but shorter than the four characters that the "_1.txt" split
    // names replace.
    const std::string threeLetters = folder.write("in/abc", "b\r\na\r\nc\r\n");
    // Lists the top folder afresh each time it is called, so the check sees files written by any
    // earlier call.
    const auto parentFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };

    const auto backedUp = reformatActionList(twoLetters, optionsWith(S::OnePerLine, true, true), quiet);
    ASSERT_EQ(backedUp.outcome, Outcome::Failed);
    EXPECT_EQ(backedUp.error->path, twoLetters);
    const auto split = splitActionList(threeLetters, 1, optionsWith(S::OnePerLine), quiet);
    ASSERT_EQ(split.outcome, Outcome::Failed);
    EXPECT_EQ(split.error->path, threeLetters);
    // The refused split wrote no files at all.
    EXPECT_TRUE(split.writtenFiles.empty());
    EXPECT_EQ(parentFiles(), std::vector<std::string>{"in"});
    EXPECT_EQ(test::readFile(twoLetters), "b\r\na\r\nc\r\n");

    // Names just long enough keep their backup ("bak") and split ("_1.txt") in their own folder.
    const auto nextTo = reformatActionList(threeLetters, optionsWith(S::OnePerLine, true, true), quiet);
    ASSERT_EQ(nextTo.outcome, Outcome::Done) << nextTo.message;
    // "abc" with its last three characters replaced gives "bak", in the same folder.
    EXPECT_EQ(nextTo.backupPath, inner + "/bak");
    const std::string fourLetters = folder.write("in/abcd", "b\r\na\r\n");
    const auto splitNextTo = splitActionList(fourLetters, 1, optionsWith(S::OnePerLine), quiet);
    ASSERT_EQ(splitNextTo.outcome, Outcome::Done) << splitNextTo.message;
    // Two entries at one per list give two files. "abcd" loses its four characters, leaving
    // "_1.txt" and "_2.txt" in "in".
    EXPECT_EQ(splitNextTo.writtenFiles, (std::vector<std::string>{inner + "/_1.txt", inner + "/_2.txt"}));
    EXPECT_EQ(parentFiles(), std::vector<std::string>{"in"});
}

TEST(ListOperations, TablesHoldTwoMillionEntriesBetweenBothLists) {
    std::string million;
    for (int i = 0; i < 1'000'000; ++i) {
        million += "x\n";
    }
    // One million "x" entries in each list, plus "y", makes 2,000,001 entries, one more than the
    // tables hold. The failure names the reference list.
    Lists lists(million, million + "y\n");
    ListOperationObserver quiet;
    const auto merged = mergeLists(lists.action, lists.reference, optionsWith(S::OnePerLine), quiet);
    ASSERT_EQ(merged.outcome, Outcome::Failed);
    EXPECT_EQ(merged.error->path, lists.reference);
    EXPECT_NE(merged.message.find("2,000,000"), std::string::npos);
    // The failed merge leaves the action list at its original size.
    EXPECT_EQ(test::readFile(lists.action).size(), million.size());

    // A full action list still merges with a zero-byte reference list, which adds nothing.
    const std::string full = lists.folder.write("full - Extracted.txt", million + million);
    const std::string empty = lists.folder.write("empty - Extracted.txt", "");
    const auto withEmpty = mergeLists(full, empty, optionsWith(S::OnePerLine), quiet);
    EXPECT_EQ(withEmpty.outcome, Outcome::Done) << withEmpty.message;
    EXPECT_EQ(withEmpty.reloaded.size(), 1u); // the doubles of "x" are removed

    // One line with more separators than a table holds is refused before it is split.
    const std::string oneLine = lists.folder.write("one - Extracted.txt", std::string(2'000'001, ';'));
    EXPECT_EQ(reformatActionList(oneLine, optionsWith(S::OnePerLine), quiet).outcome, Outcome::Failed);

    // A file bigger than a full table can be is refused from its size, before it is read (8 GiB,
    // sparse): as the action list, and as the reference list.
    const std::string sparse = lists.folder.write("sparse - Extracted.txt", "");
    // 8 << 30 bytes is 8 GiB. resize_file extends the file with zeros, so the test does not have
    // to write 8 GiB.
    std::filesystem::resize_file(sparse, std::uint64_t{8} << 30);
    const auto huge = reformatActionList(sparse, optionsWith(S::OnePerLine), quiet);
    EXPECT_EQ(huge.outcome, Outcome::Failed);
    EXPECT_NE(huge.message.find("entries takes"), std::string::npos) << huge.message;
    // The same size check applies when the huge file is the reference list; the failure names it.
    const auto hugeReference = purgeReferenced(lists.action, sparse, optionsWith(S::OnePerLine), quiet);
    EXPECT_EQ(hugeReference.outcome, Outcome::Failed);
    EXPECT_EQ(hugeReference.error->path, sparse);
}

TEST(ListOperations, ValidationMessages) {
    // An empty reference path asks the user to choose one.
    EXPECT_EQ(checkReferenceChoice("/l/a.txt", ""), "Please select a reference file list.");
    EXPECT_EQ(checkReferenceChoice("/l/a.txt", "/l/a.txt"),
              "The action file list and the reference file list have to be two separate files.");
    EXPECT_EQ(checkReferenceChoice("/l/a.txt", "/l/b.txt"), std::nullopt);

    Lists lists("a\r\n");
    ListOperationObserver quiet;
    // Giving the same file as action and reference is Refused, a different outcome from Failed,
    // and the message is the same text that checkReferenceChoice uses.
    const auto refused = mergeLists(lists.action, lists.action, optionsWith(S::OnePerLine), quiet);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.message, listtext::kSeparateFiles);

    struct Case {
        const char* text;
        std::size_t value;
        std::optional<std::string_view> refusal;
    };
    // Only plain whole numbers of 1 or more pass. Leading zeros are accepted ("007" gives 7).
    // Zero, signs, decimals, a leading space, letters and a value too large to hold are refused
    // with kMaximumNotWhole, and value stays 0. An empty field asks for a maximum instead.
    for (const Case c :
         {Case{"", 0, listtext::kSelectMaximum}, Case{"10", 10, std::nullopt}, Case{"007", 7, std::nullopt},
          Case{"0", 0, listtext::kMaximumNotWhole}, Case{"-1", 0, listtext::kMaximumNotWhole},
          Case{"1.5", 0, listtext::kMaximumNotWhole}, Case{" 3", 0, listtext::kMaximumNotWhole},
          Case{"abc", 0, listtext::kMaximumNotWhole},
          Case{"99999999999999999999999", 0, listtext::kMaximumNotWhole}}) {
        const MaximumPerList maximum = parseMaximumPerList(c.text);
        EXPECT_EQ(maximum.value, c.value) << c.text;
        EXPECT_EQ(maximum.refusal, c.refusal) << c.text;
    }
}

// The backup step would overwrite the reference list with the old action list: refused, however the
// reference is spelled, and nothing written. Without a backup the same pair is fine.
TEST(ListOperations, AReferenceListThatIsTheActionListsBackupIsRefused) {
    for (const Op op : {Op::Purge, Op::Merge}) {
        Lists lists("a\r\nb\r\n");
        const std::string backup = lists.folder.write("act - Extracted.bak", "b\r\nkept\r\n");
        // A relative link in the same folder, pointing at the backup file.
        std::filesystem::create_symlink("act - Extracted.bak", lists.folder.file("link.txt"));
        for (const std::string& reference :
             {backup, lists.folder.path() + "/./act - Extracted.bak", lists.folder.file("link.txt")}) {
            SCOPED_TRACE(reference);
            lists.reference = reference;
            EXPECT_EQ(checkReferenceChoice(lists.action, reference), listtext::kReferenceIsBackup);
            ListOperationObserver quiet;
            const auto result = runOperation(op, lists, optionsWith(S::OnePerLine, true, true), quiet);
            EXPECT_EQ(result.outcome, Outcome::Refused);
            EXPECT_EQ(result.message, listtext::kReferenceIsBackup);
            // The backup keeps its content, so the refusal came before the backup step.
            EXPECT_EQ(test::readFile(backup), "b\r\nkept\r\n");
            EXPECT_EQ(test::readFile(lists.action), "a\r\nb\r\n");
        }
        // The third argument turns the backup check off. Without a backup the pair is accepted,
        // and the run below completes without touching the file.
        EXPECT_EQ(checkReferenceChoice(lists.action, backup, false), std::nullopt);
        ListOperationObserver quiet;
        EXPECT_EQ(runOperation(op, lists, optionsWith(S::OnePerLine, true, false), quiet).outcome,
                  Outcome::Done);
        EXPECT_EQ(test::readFile(backup), "b\r\nkept\r\n");
    }
}

// A list the user may not write is never replaced: every operation refuses it naming the file, and
// neither the list nor its backup changes.
TEST(ListOperations, AReadOnlyActionListIsRefusedAndNothingChanges) {
    for (const Op op : {Op::Purge, Op::Merge, Op::Reformat}) {
        Lists lists("B\r\na\r\n", "a\r\n");
        lists.folder.write("act - Extracted.bak", "older\r\n");
        ::chmod(lists.action.c_str(), 0444);
        ListOperationObserver quiet;
        const auto result = runOperation(op, lists, optionsWith(S::OnePerLine, true, true), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, lists.action);
        // The message names the list and gives "cannot be written: read-only" as the reason.
        EXPECT_NE(result.message.find(lists.action + ": cannot be written: read-only"), std::string::npos);
        EXPECT_EQ(test::readFile(lists.action), "B\r\na\r\n");
        EXPECT_EQ(test::readFile(lists.backup()), "older\r\n");
    }
    {
        // Made read-only while the operation runs: refused before the backup.
        Lists lists("B\r\na\r\n", "a\r\n");
        lists.folder.write("act - Extracted.bak", "older\r\n");
        test::RecordingObserver observer;
        // The write bits are removed after the list has loaded, so the write check must come again
        // before the backup is written.
        observer.onStage = [&](Stage stage) {
            if (stage == Stage::PurgingDoubles) {
                ::chmod(lists.action.c_str(), 0400);
            }
        };
        const auto result =
            reformatActionList(lists.action, optionsWith(S::OnePerLine, true, true), observer);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(test::readFile(lists.backup()), "older\r\n");
        EXPECT_EQ(test::readFile(lists.action), "B\r\na\r\n");
    }
    {
        // A read-only backup is refused before the list is saved.
        Lists lists("B\r\na\r\n", "a\r\n");
        lists.folder.write("act - Extracted.bak", "older\r\n");
        ::chmod(lists.backup().c_str(), 0444);
        ListOperationObserver quiet;
        const auto result = reformatActionList(lists.action, optionsWith(S::OnePerLine, true, true), quiet);
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, lists.backup());
        EXPECT_EQ(test::readFile(lists.action), "B\r\na\r\n");
    }
}

TEST(ListOperations, SavesKeepThePermissionBitsAndFollowLinks) {
    Lists lists("B\r\na\r\n", "a\r\n");
    ::chmod(lists.action.c_str(), 0600);
    lists.folder.write("act - Extracted.bak", "older\r\n");
    ::chmod(lists.backup().c_str(), 0644);
    ListOperationObserver quiet;
    ASSERT_EQ(reformatActionList(lists.action, optionsWith(S::OnePerLine, true, true), quiet).outcome,
              Outcome::Done);
    struct stat info {};
    ::stat(lists.action.c_str(), &info);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ::stat(lists.backup().c_str(), &info);
    // The backup takes the list's bits, not the bits of the backup it replaced.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "a private list keeps a private backup";

    // Through a link: the list it names changes, the link stays; the backup lies beside the link.
    const std::string link = lists.folder.file("link - Extracted.txt");
    // A relative link in the same folder, named with the " - Extracted.txt" ending.
    std::filesystem::create_symlink("act - Extracted.txt", link);
    const auto purged = purgeReferenced(link, lists.reference, optionsWith(S::OnePerLine, true, true), quiet);
    ASSERT_EQ(purged.outcome, Outcome::Done) << purged.message;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readFile(lists.action), "b\r\n");
    // The backup is named after the link, not after the file it points to. It holds "b\r\na\r\n",
    // the list as the earlier reformat saved it; the purge then removed a.
    EXPECT_EQ(test::readFile(lists.folder.file("link - Extracted.bak")), "b\r\na\r\n");
}

// A named pipe never holds an operation: refused at once as no regular file.
TEST(ListOperations, ANamedPipeIsRefusedAtOnce) {
    Lists lists("a\r\nb\r\n", "a\r\n");
    const std::string pipe = lists.folder.file("pipe - Extracted.txt");
    // A FIFO in the folder, under a name that looks like a list.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ListOperationObserver quiet;
    // The pipe is used as the action list, as the reference list, and for split. Opening a FIFO
    // for reading waits for a writer, so an operation that opened it would hang this test. Every
    // call must fail with the same reason.
    for (const auto& result : {purgeReferenced(pipe, lists.reference, optionsWith(S::OnePerLine), quiet),
                               purgeReferenced(lists.action, pipe, optionsWith(S::OnePerLine), quiet),
                               mergeLists(lists.action, pipe, optionsWith(S::OnePerLine), quiet),
                               reformatActionList(pipe, optionsWith(S::OnePerLine), quiet),
                               splitActionList(pipe, 1, optionsWith(S::OnePerLine), quiet)}) {
        ASSERT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.error->path, pipe);
        EXPECT_EQ(result.error->reason, "Not a regular file");
    }
    // The real action list, used alongside the pipe, is untouched.
    EXPECT_EQ(test::readFile(lists.action), "a\r\nb\r\n");
}

// The pairwise loops the operations replace, written out literally, on lists full of collisions.
TEST(ListOperations, HashingGivesThePairwiseLoopsResults) {
    // A fixed seed, so every run checks the same twenty rounds.
    std::mt19937 random(7);
    const auto randomList = [&](int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            const int length = static_cast<int>(random() % 6);
            for (int j = 0; j < length; ++j) {
                // The alphabet holds letters in both cases, "N", separator characters and a space.
                // This gives empty entries, case-only differences, entries spelled "N" and lines
                // that split into more than one entry.
                bytes += "aAbBN; "[random() % 7];
            }
            bytes += "\r\n";
        }
        return bytes;
    };
    // Lowercases ASCII letters only; 'A' + 32 is 'a'.
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        return text;
    };
    for (int round = 0; round < 20; ++round) {
        const std::string actionBytes = randomList(300);
        const std::string referenceBytes = randomList(200);
        std::vector<std::string> action = entriesOf(parseList(actionBytes));
        std::vector<std::string> reference = entriesOf(parseList(referenceBytes));

        // Purge model: an action entry is removed when any reference entry equals it ignoring
        // case. Survivors keep their order in lower case, and doubles among them stay.
        std::vector<std::string> purged;
        for (const std::string& entry : action) {
            bool found = false;
            for (const std::string& ref : reference) {
                found = found || lower(ref) == lower(entry);
            }
            if (!found) {
                purged.push_back(lower(entry));
            }
        }
        // Merge model: the action entries lowercased, then the reference entries as they are. Each
        // later exact copy is overwritten with "N", and every "N" is then erased. Entries already
        // spelled "N" disappear too.
        std::vector<std::string> merged;
        for (const std::string& entry : action) {
            merged.push_back(lower(entry));
        }
        merged.insert(merged.end(), reference.begin(), reference.end());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            for (std::size_t j = i + 1; j < merged.size(); ++j) {
                if (merged[j] == merged[i]) {
                    merged[j] = "N";
                }
            }
        }
        std::erase(merged, "N");
        // A list left without entries loads back as one empty entry.
        for (auto* list : {&purged, &merged}) {
            if (list->empty()) {
                list->push_back("");
            }
        }

        Lists lists(actionBytes, referenceBytes);
        ListOperationObserver quiet;
        purgeReferenced(lists.action, lists.reference, optionsWith(S::OnePerLine), quiet);
        EXPECT_EQ(entriesOf(parseList(test::readFile(lists.action))), purged);
        // The purge changed the action list, so it is written again before the merge starts from
        // the same bytes.
        lists.folder.write("act - Extracted.txt", actionBytes);
        mergeLists(lists.action, lists.reference, optionsWith(S::OnePerLine), quiet);
        EXPECT_EQ(entriesOf(parseList(test::readFile(lists.action))), merged);

        // The list loaded back is the saved file as it loads, in every layout.
        for (const S separator : {S::OnePerLine, S::Semicolon, S::Comma}) {
            for (const bool deleteDoubles : {false, true}) {
                lists.folder.write("act - Extracted.txt", actionBytes);
                const ListOperationOptions options = optionsWith(separator, deleteDoubles);
                // The round number picks the operation, so all three are checked across the
                // rounds, each in every layout and both doubles settings.
                const auto result = round % 3 == 0 ? reformatActionList(lists.action, options, quiet)
                                    : round % 3 == 1
                                        ? purgeReferenced(lists.action, lists.reference, options, quiet)
                                        : mergeLists(lists.action, lists.reference, options, quiet);
                const ListContents saved = parseList(test::readFile(lists.action));
                EXPECT_EQ(entriesOf(result.reloaded), entriesOf(saved));
                EXPECT_EQ(result.reloaded.separator(), saved.separator());
            }
        }
    }
}

// Two operations on one list at once (two orvane-cli runs, a window and a script): the second waits
// for the first to save, then works on what the first saved, so that neither change is lost. The
// first pauses after loading until the second has either reached the same point (it loaded the
// list too: without the lock, the first's save would then be lost) or is waiting for the lock.
TEST(ListOperations, TwoMergesOnOneListTakeTurnsAndKeepBothChanges) {
    test::TempFolder folder;
    const std::string action = folder.write("act - Extracted.txt", "a@x.com\r\n");
    const std::string first = folder.write("first.txt", "b@x.com\r\n");
    const std::string second = folder.write("second.txt", "c@x.com\r\n");

    // This mutex and condition variable only order the two runs inside the test; they are not the
    // list lock under test.
    std::mutex lock;
    std::condition_variable changed;
    bool firstLoaded = false;
    bool secondArrived = false;
    // Sets a flag under the mutex and wakes every waiter.
    const auto mark = [&](bool& flag) {
        const std::lock_guard guard(lock);
        flag = true;
        changed.notify_all();
    };
    // Waits at most ten seconds. If the ordering breaks, the test goes on and fails on its checks
    // instead of hanging.
    const auto awaitFlag = [&](const bool& flag) {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return flag; });
    };
    // Forwards stage starts and lock waits to the lambdas set below. Returning true from
    // waitForActionList lets the operation wait for the lock instead of being refused.
    struct Observer : ListOperationObserver {
        std::function<void(ListOperationStage)> onStage;
        std::function<bool()> onWait;
        void stageStarted(ListOperationStage stage, std::uint64_t) override { onStage(stage); }
        bool waitForActionList(const std::string&) override { return onWait(); }
    };
    Observer firstObserver;
    // The first run has loaded the action list when its reference stage starts. It signals that
    // point, then holds there until the second run has arrived.
    firstObserver.onStage = [&](ListOperationStage stage) {
        if (stage == Stage::LoadingReferenceList) {
            mark(firstLoaded);
            awaitFlag(secondArrived);
        }
    };
    firstObserver.onWait = [] { return true; };
    Observer secondObserver;
    secondObserver.onStage = [&](ListOperationStage stage) {
        if (stage == Stage::LoadingReferenceList) {
            mark(secondArrived);
        }
    };
    // Called when the second run finds the list locked. It releases the first run and agrees to
    // wait.
    secondObserver.onWait = [&] {
        mark(secondArrived);
        return true;
    };

    const ListOperationOptions options = optionsWith(S::OnePerLine);
    ListOperationResult firstResult;
    // The first merge runs on its own thread. The main thread starts the second merge only after
    // the first has loaded, so the two overlap.
    std::thread firstRun([&] { firstResult = mergeLists(action, first, options, firstObserver); });
    awaitFlag(firstLoaded);
    const ListOperationResult secondResult = mergeLists(action, second, options, secondObserver);
    firstRun.join();
    EXPECT_EQ(firstResult.outcome, Outcome::Done) << firstResult.message;
    EXPECT_EQ(secondResult.outcome, Outcome::Done) << secondResult.message;
    // Both appended entries are present. The second merge therefore loaded what the first had
    // saved.
    EXPECT_EQ(test::readFile(action), "a@x.com\r\nb@x.com\r\nc@x.com\r\n");

    // An observer that does not wait (a window) is refused at once, and nothing changes.
    ListFileLock held;
    // No value from tryAcquire means the lock is now held by this test.
    ASSERT_FALSE(held.tryAcquire(action).has_value());
    test::RecordingObserver window;
    // The recording observer stands for a window, which does not wait for the lock.
    const ListOperationResult refused = mergeLists(action, first, options, window);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.message, "Cannot change the action list file " + action + ": " + kListBusyReason);
    // No stage started, so the refusal came before the list was loaded.
    EXPECT_TRUE(window.stages.empty());
    EXPECT_EQ(test::readFile(action), "a@x.com\r\nb@x.com\r\nc@x.com\r\n");
}

// A program that does not take the lock (an editor, an older version) changes the list while an
// operation works on it: the operation saves nothing, no backup either, and says to load it again.
TEST(ListOperations, AListChangedByAnotherProgramMeanwhileIsNotSaved) {
    for (const ListOperation operation :
         {ListOperation::Purge, ListOperation::Merge, ListOperation::Reformat}) {
        SCOPED_TRACE(static_cast<int>(operation));
        Lists lists("b@x.com\r\na@x.com\r\n", "a@x.com\r\n");
        test::RecordingObserver observer;
        observer.onStage = [&](ListOperationStage stage) {
            if (stage == Stage::PurgingDoubles) {
                // Replaces the list while the operation works on entries it loaded before, without
                // taking the lock.
                ASSERT_FALSE(writeFileAtomically(lists.action, "theirs@x.com\r\n").has_value());
            }
        };
        const ListOperationOptions options = optionsWith(S::Comma, true, true);
        const ListOperationResult result =
            operation == ListOperation::Purge
                ? purgeReferenced(lists.action, lists.reference, options, observer)
            : operation == ListOperation::Merge ? mergeLists(lists.action, lists.reference, options, observer)
                                                : reformatActionList(lists.action, options, observer);
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.message,
                  "Cannot save the action list file " + lists.action + ": " + kChangedSinceLoadedReason);
        EXPECT_EQ(test::readFile(lists.action), "theirs@x.com\r\n");
        // Backups were requested, yet none exists: the check for an outside change comes before
        // the backup step.
        EXPECT_FALSE(std::filesystem::exists(lists.backup()));
    }
}

} // namespace
} // namespace orvane
