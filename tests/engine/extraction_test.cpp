/*
 * Tests whole extraction jobs against a domain table of five endings kept in a temporary config
 * folder, with sources written to a second temporary folder. RecordingObserver answers the replace
 * and proceed questions from its settings and turns every callback into a text line, so a test can
 * compare the exact questions, busy notices and stage labels in order. It also keeps the step
 * values of each counted stage, and it can cancel in one chosen stage. The fixture builds requests
 * that point at the test domain table. Free-standing tests cover the unread notice, double
 * removal, naming helpers and the progress bars.
 */
#include "engine/documents/file_text.h"
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/extraction_progress.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test::fileExists;
using test::readFile;
using test::TempFolder;

constexpr std::string_view kDomains = "com\r\norg\r\nde\r\nco\r\nuk\r\n";

// Answers from settings, records every call as a line, and can cancel at a chosen stage.
class RecordingObserver final : public ExtractionObserver {
public:
    // Returned by askReplace and askProceed; both default to yes.
    bool replace = true;
    bool proceed = true;
    // The stage in which onStep returns false, which cancels the job at its first step in that
    // stage.
    std::optional<ExtractionStage> cancelIn;
    // Runs inside askProceed, after the files are listed and before any is read, so a test can
    // remove files between listing and reading.
    std::function<void()> beforeProceed;

    // Set by askProceed; onBusy and onStage pick their labels by it, so their lines are only right
    // once the proceed question has been asked.
    ExtractionMode mode = ExtractionMode::None;
    std::vector<std::string> events;
    // Each stage that reports a total opens a new inner vector, and onStep appends to the newest
    // one.
    std::vector<std::vector<std::uint64_t>> steps; // per stage with steps

    // Records the path asked about, so a test can check that a decline stopped the job at this one
    // question.
    bool askReplace(const std::string& outputPath) override {
        events.push_back("replace? " + outputPath);
        return replace;
    }
    bool askProceed(ExtractionMode askedMode, std::size_t fileCount) override {
        mode = askedMode;
        events.push_back("proceed? " + std::to_string(fileCount));
        if (beforeProceed) {
            beforeProceed();
        }
        return proceed;
    }
    void onBusy(ExtractionMode, std::size_t fileCount) override {
        // The activity label of busyLabels(mode) is dereferenced unchecked, so this observer
        // relies on it being set for the recorded mode.
        events.push_back("busy " + std::to_string(fileCount) + " " + *busyLabels(mode).activity);
    }
    void onStage(const StageInfo& stage) override {
        // A line is the detail (or "-"), then " | activity" if any, then for counted stages " |
        // total N", e.g. "Extracting A.txt   (1/3) | Searching for potential e-mail strings... |
        // total 44".
        const LabelTexts labels = stageLabels(mode, stage);
        std::string line = labels.detail.value_or("-");
        if (labels.activity) {
            line += " | " + *labels.activity;
        }
        if (stage.stage != ExtractionStage::Preloading && stage.stage != ExtractionStage::Reformatting &&
            stage.stage != ExtractionStage::Saving) {
            line += " | total " + std::to_string(stage.total);
            steps.emplace_back();
        }
        events.push_back(line);
        // Remembered so onStep knows which stage its counts belong to.
        m_current = stage.stage;
    }
    bool onStep(std::uint64_t done) override {
        // Polls are neither recorded nor allowed to cancel.
        if (m_current == ExtractionStage::Preloading) {
            return true; // a poll while a file is being read on another thread
        }
        steps.back().push_back(done);
        // False, meaning cancel, only when cancelIn names the current stage.
        return !(cancelIn && *cancelIn == m_current);
    }

private:
    // Starts as Preloading, so a step reported before any stage counts as a poll.
    ExtractionStage m_current = ExtractionStage::Preloading;
};

class ExtractionTest : public ::testing::Test {
protected:
    // Fills only mode, selection and the test domain table; every other field keeps the default of
    // ExtractionRequest.
    ExtractionRequest request(ExtractionMode mode, const std::string& selection) {
        ExtractionRequest r;
        r.mode = mode;
        r.selection = selection;
        r.domainsPath = m_domainsPath;
        return r;
    }
    ExtractionRequest single(const std::string& path) { return request(ExtractionMode::SingleFile, path); }
    ExtractionRequest directory(const std::string& folder) {
        // The selection form is built by directorySelection, which appends " *.*" after the folder
        // path.
        return request(ExtractionMode::Directory, directorySelection(folder));
    }

    TempFolder m_config;
    std::string m_domainsPath = m_config.write("domains.ini", kDomains);
    TempFolder m_folder;
    RecordingObserver m_observer;
};

TEST_F(ExtractionTest, SingleFileWritesTheSurvivorsInTheOrderFound) {
    const std::string source =
        m_folder.write("inbox.txt", "From: Ann <Ann@Example.com>\r\n"
                                    "Message-ID: <x1@mx.example.com>\r\n"
                                    "cc: bob@mail.org., carl@site.net, ann@example.com\r\n"
                                    "dora@host.comx\r\n");
    const ExtractionOutcome outcome = extractAddresses(single(source), m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(outcome.outputPath, m_folder.file("inbox - Extracted.txt"));
    EXPECT_EQ(outcome.written, 3u);
    EXPECT_EQ(readFile(outcome.outputPath), "ann@example.com\r\nbob@mail.org\r\ndora@host.com\r\n");
    EXPECT_FALSE(outcome.oldSplit);
    EXPECT_EQ(outcomeLabels(outcome).headline, "3 e-mail addresses found. Output file is:");
    EXPECT_EQ(outcomeLabels(outcome).detail, outcome.outputPath);
    EXPECT_FALSE(outcomeMessage(outcome));

    // Without double removal, and in one line with a separator.
    ExtractionRequest keep = single(source);
    keep.deleteDoubles = false;
    keep.separator = ListSeparator::Semicolon;
    // Doubles kept: ann, bob, ann, dora are written on one line, each followed by "; ", then one
    // CRLF. The same source gives the same list path, so outcome.outputPath is read again.
    EXPECT_EQ(extractAddresses(keep, m_observer).written, 4u);
    EXPECT_EQ(readFile(outcome.outputPath),
              "ann@example.com; bob@mail.org; ann@example.com; dora@host.com; \r\n");
}

// A source named with fewer than the four characters its list name replaces would have its list
// written into the parent folder; it is refused before any question, and nothing is written.
TEST_F(ExtractionTest, ASourceNameTooShortForItsListNameIsRefused) {
    const std::string folder = m_folder.folder("in");
    const std::string source = m_folder.write("in/ab", "ann@example.com\r\n");
    const ExtractionOutcome outcome = extractAddresses(single(source), m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::OutputNameTooShort);
    EXPECT_TRUE(m_observer.events.empty());
    // Dropping four characters from ".../in/ab" leaves ".../i", so the list would have become "i -
    // Extracted.txt" in the parent folder.
    EXPECT_FALSE(fileExists(m_folder.file("i - Extracted.txt")));
    const auto message = outcomeMessage(outcome);
    ASSERT_TRUE(message);
    EXPECT_NE(message->text.find(source), std::string::npos);

    // Four characters are enough: the list lands in the source's own folder.
    const std::string four = m_folder.write("in/abcd", "ann@example.com\r\n");
    EXPECT_EQ(extractAddresses(single(four), m_observer).status, ExtractionStatus::Written);
    // "abcd" minus four characters leaves the folder path ending in "/", so the list is named " -
    // Extracted.txt" inside it.
    EXPECT_TRUE(fileExists(folder + "/ - Extracted.txt"));
}

TEST_F(ExtractionTest, ReportsEveryStageInOrder) {
    m_folder.write("b.txt", "x carl@site.com y");
    m_folder.write("A.txt", "ann@example.com bob@mail.org ann@example.com");
    m_folder.write("c.txt", "");
    // Files are taken A, b, c. Each scan total is the file's byte size: 15+1+12+1+15 = 44 for
    // A.txt and 17 for b.txt, while the empty c.txt still reports 1. The later passes see the 4
    // candidates: ann, bob, ann, carl.
    extractAddresses(directory(m_folder.path()), m_observer);
    const std::vector<std::string> expected = {
        "proceed? 3",
        "busy 3 Found 0 potential e-mail address(es).",
        "Pre-loading A.txt before extraction.",
        "Extracting A.txt   (1/3) | Searching for potential e-mail strings... | total 44",
        "Pre-loading b.txt before extraction.",
        "Extracting b.txt   (2/3) | Searching for potential e-mail strings... | total 17",
        "Pre-loading c.txt before extraction.",
        "Extracting c.txt   (3/3) | Searching for potential e-mail strings... | total 1",
        "Re-formatting before proceeding.",
        "Testing domain extensions... | Purging extensions and testing domain names... | total 4",
        "Deleting doubles. | Purging doubles... | total 4",
        "Saving output file... | Saving...",
    };
    EXPECT_EQ(m_observer.events, expected);
    // Each counted stage reports 0 first and its total last.
    const std::vector<std::vector<std::uint64_t>> steps = {{0, 44}, {0, 17}, {0, 1}, {0, 4}, {0, 4}};
    EXPECT_EQ(m_observer.steps, steps);

    RecordingObserver singleObserver;
    extractAddresses(single(m_folder.file("b.txt")), singleObserver);
    // Single-file labels say "current file" instead of the name; events[0] is the proceed
    // question.
    EXPECT_EQ(singleObserver.events[1], "busy 1 Preloading...");
    EXPECT_EQ(singleObserver.events[2], "Pre-loading file before extraction.");
    EXPECT_EQ(singleObserver.events[3],
              "Extracting current file. | Searching for potential e-mail strings... | total 17");
}

TEST_F(ExtractionTest, DirectoryTakesItsOwnRegularFilesInNameOrder) {
    m_folder.write("b.txt", "b@example.com");
    m_folder.write("a.txt", "lower@example.com");
    m_folder.write("A.txt", "upper@example.com");
    m_folder.write("\xe9t\xe9.txt", "accent@example.com");
    m_folder.write("_x.txt", "underscore@example.com");
    m_folder.write("directory  - extracted.txt", "cased@example.com"); // not the old output
    const std::string sub = m_folder.folder("sub");
    m_folder.write("sub/deep.txt", "deep@example.com");
    std::filesystem::create_symlink(m_folder.file("b.txt"), m_folder.file("link.txt"));
    std::filesystem::create_symlink(m_folder.file("missing.txt"), m_folder.file("dangling.txt"));
    std::filesystem::create_directory_symlink(sub, m_folder.file("linkdir"));

    const ExtractionOutcome outcome = extractAddresses(directory(m_folder.path()), m_observer);
    ASSERT_EQ(outcome.status, ExtractionStatus::Written);
    EXPECT_EQ(outcome.fileCount, 7u);
    EXPECT_EQ(outcome.outputPath, m_folder.file("Directory  - Extracted.txt"));
    // Letters compare as lower case ("A.txt" before "a.txt" by the exact bytes), so "_" (0x5F) comes
    // before every letter, and "\xe9" (0xE9) after them.
    EXPECT_EQ(readFile(outcome.outputPath),
              "underscore@example.com\r\nupper@example.com\r\nlower@example.com\r\n"
              "b@example.com\r\ncased@example.com\r\naccent@example.com\r\n");
}

TEST_F(ExtractionTest, OldDirectoryListIsReplacedOnlyWhenTheUserAgrees) {
    const std::string old = m_folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    m_observer.replace = false;
    EXPECT_EQ(extractAddresses(directory(m_folder.path()), m_observer).status,
              ExtractionStatus::ReplaceDeclined);
    // Declining the replace ends the job before the proceed question.
    EXPECT_EQ(m_observer.events, std::vector<std::string>{"replace? " + old});

    // Yes with nothing else in the folder: no files.
    RecordingObserver yes;
    // The old list is left out of the scan, so a folder holding only it has no files even after
    // yes.
    const ExtractionOutcome empty = extractAddresses(directory(m_folder.path()), yes);
    EXPECT_EQ(empty.status, ExtractionStatus::NoFiles);
    EXPECT_EQ(outcomeMessage(empty)->text,
              "There are no files in the specified directory.\nPlease specify another directory.");

    // Yes with another file: the old list is left out of the scan and replaced.
    m_folder.write("mail.txt", "new@example.com");
    RecordingObserver again;
    const ExtractionOutcome outcome = extractAddresses(directory(m_folder.path()), again);
    EXPECT_EQ(outcome.status, ExtractionStatus::Written);
    // Only mail.txt counts; the old list it replaces is not a file of the job.
    EXPECT_EQ(outcome.fileCount, 1u);
    EXPECT_EQ(readFile(old), "new@example.com\r\n");
}

TEST_F(ExtractionTest, RefusalsBeforeTheJobStarts) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    {
        ExtractionRequest r = single(source);
        r.domainsPath = m_config.file("none.ini");
        // The mode None here would otherwise give NoMode, so DomainsMissing shows the domain check
        // runs first.
        r.mode = ExtractionMode::None; // the domain table is checked first
        const ExtractionOutcome outcome = extractAddresses(r, m_observer);
        EXPECT_EQ(outcome.status, ExtractionStatus::DomainsMissing);
        EXPECT_EQ(outcomeMessage(outcome)->text,
                  "The file domains.ini was not found. Please reinstall the Orvane.");
    }
    EXPECT_EQ(extractAddresses(request(ExtractionMode::None, source), m_observer).status,
              ExtractionStatus::NoMode);
    const ExtractionOutcome noFile = extractAddresses(single(""), m_observer);
    EXPECT_EQ(noFile.status, ExtractionStatus::NoSelection);
    EXPECT_EQ(outcomeMessage(noFile)->text,
              "No file selected. Please select a file using the select file button.");
    const ExtractionOutcome noDir = extractAddresses(request(ExtractionMode::Directory, ""), m_observer);
    EXPECT_EQ(outcomeMessage(noDir)->text,
              "No directory selected. Please select a file using the select file button.");
    EXPECT_EQ(extractAddresses(directory(m_folder.file("gone")), m_observer).status,
              ExtractionStatus::DirectoryUnreadable);
    EXPECT_EQ(extractAddresses(directory(m_folder.folder("empty")), m_observer).status,
              ExtractionStatus::NoFiles);

    // A declined proceed gives no busy notice and no stages, and nothing is written.
    m_observer.proceed = false;
    const ExtractionOutcome declined = extractAddresses(single(source), m_observer);
    EXPECT_EQ(declined.status, ExtractionStatus::ProceedDeclined);
    EXPECT_EQ(outcomeLabels(declined).headline, "Action cancelled.");
    EXPECT_EQ(m_observer.events, std::vector<std::string>{"proceed? 1"}); // never busy
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));
}

TEST_F(ExtractionTest, NothingWrittenWhenNothingSurvivesOrTheUserCancels) {
    const std::string source = m_folder.write("in.txt", "ann@example.com bob@example.com ann@example.com");
    const std::string output = m_folder.write("in - Extracted.txt", "keep me\r\n");

    m_observer.replace = false;
    EXPECT_EQ(extractAddresses(single(source), m_observer).status, ExtractionStatus::ReplaceDeclined);
    EXPECT_EQ(m_observer.events, std::vector<std::string>{"replace? " + output});

    // Cancelling in each counted stage leaves the existing list with its old text.
    for (const ExtractionStage stage :
         {ExtractionStage::Scanning, ExtractionStage::TestingDomains, ExtractionStage::DeletingDoubles}) {
        RecordingObserver cancelling;
        cancelling.cancelIn = stage;
        const ExtractionOutcome outcome = extractAddresses(single(source), cancelling);
        EXPECT_EQ(outcome.status, ExtractionStatus::Cancelled);
        EXPECT_EQ(outcomeMessage(outcome)->text, "Canceled by user.");
        EXPECT_EQ(outcomeLabels(outcome).headline, "Canceled by user.");
        EXPECT_EQ(readFile(output), "keep me\r\n");
    }

    // An empty domain table (here written with LF line ends: still read) matches nothing.
    m_config.write("domains.ini", "net\nbiz\n");
    // Assigning a fresh observer resets replace to yes and clears the recorded events. Neither net
    // nor biz matches the .com sources, so nothing survives.
    const ExtractionOutcome nothing = extractAddresses(single(source), m_observer = RecordingObserver{});
    EXPECT_EQ(nothing.status, ExtractionStatus::NothingFound);
    EXPECT_EQ(outcomeLabels(nothing).headline, "No e-mail addresses found in the selected file.");
    EXPECT_EQ(outcomeLabels(nothing).detail, "No output file written.");
    EXPECT_EQ(readFile(output), "keep me\r\n");

    // Every line is the same valid ending, so the refusal comes from the count of 501 lines alone.
    std::string tooMany;
    for (int i = 0; i < 501; ++i) {
        tooMany += "com\r\n";
    }
    m_config.write("domains.ini", tooMany);
    EXPECT_EQ(extractAddresses(single(source), m_observer).status, ExtractionStatus::TooManyDomainLines);
}

TEST_F(ExtractionTest, AFileThatCannotBeOpenedEndsTheWholeJob) {
    const ExtractionOutcome missing = extractAddresses(single(m_folder.file("none.txt")), m_observer);
    EXPECT_EQ(missing.status, ExtractionStatus::SourceNotFound);
    EXPECT_EQ(outcomeMessage(missing)->text, "File not found error. Aborting.");
    EXPECT_EQ(missing.error->path, m_folder.file("none.txt"));

    // In directory mode earlier files' addresses are dropped too: the second file vanishes after
    // the listing.
    m_folder.write("a.txt", "ann@example.com");
    const std::string second = m_folder.write("b.txt", "bob@example.com");
    RecordingObserver observer;
    // b.txt is gone after the listing; the job fails at it with SourceNotFound, and even a.txt's
    // address is not written.
    observer.beforeProceed = [&] { std::filesystem::remove(second); };
    const ExtractionOutcome outcome = extractAddresses(directory(m_folder.path()), observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::SourceNotFound);
    // The headline is empty; the failure is reported through the message instead.
    EXPECT_EQ(outcomeLabels(outcome).headline, "");
    EXPECT_FALSE(fileExists(m_folder.file("Directory  - Extracted.txt")));

    // A folder given as a file.
    EXPECT_EQ(extractAddresses(single(m_folder.folder("sub.txt")), m_observer).status,
              ExtractionStatus::SourceNotFound);
}

TEST_F(ExtractionTest, CapacitiesStopTheJobWithNothingWritten) {
    m_folder.write("a.txt", "a1@example.com a2@example.com");
    m_folder.write("b.txt", "b1@example.com");
    ExtractionRequest addresses = directory(m_folder.path());
    // Three candidates in two files against a capacity of 2: the limit is passed in b.txt, and no
    // list is written.
    addresses.addressCapacity = 2;
    const ExtractionOutcome full = extractAddresses(addresses, m_observer);
    EXPECT_EQ(full.status, ExtractionStatus::TooManyAddresses);
    EXPECT_NE(outcomeMessage(full)->text.find("More than 2 potential e-mail addresses"), std::string::npos);
    EXPECT_FALSE(fileExists(m_folder.file("Directory  - Extracted.txt")));

    ExtractionRequest files = directory(m_folder.path());
    files.fileCapacity = 1;
    EXPECT_EQ(extractAddresses(files, m_observer).status, ExtractionStatus::TooManyFiles);
    // The old list that is left out does not count.
    m_folder.write("Directory  - Extracted.txt", "x\r\n");
    files.fileCapacity = 2;
    EXPECT_EQ(extractAddresses(files, m_observer).status, ExtractionStatus::Written);
}

TEST_F(ExtractionTest, WriteFailureLeavesTheTargetAlone) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    // A folder with the list's name blocks the write and must survive it.
    const std::string output = m_folder.folder("in - Extracted.txt"); // a folder in the way
    const ExtractionOutcome outcome = extractAddresses(single(source), m_observer);
    EXPECT_EQ(outcome.status, ExtractionStatus::WriteFailed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->path, output);
    EXPECT_NE(outcomeMessage(outcome)->text.find(output), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(output));
    // rfind at position 0 is a prefix test: no name may begin with ".orvane-".
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".orvane-", 0), std::string::npos)
            << "temporary left";
    }
}

// An output that no write can replace is refused before the questions and the scan, not after them.
TEST_F(ExtractionTest, AnOutputThatCanNeverBeWrittenIsRefusedFirst) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    const std::string readOnly = m_folder.write("read-only.txt", "keep\r\n");
    // Owner read only, so the file exists but cannot be written.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    struct Case {
        std::string output;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"/dev/null", "Not a regular file"},
        {m_folder.folder("folder"), "Is a directory"},
        {readOnly, "cannot be written: read-only"},
    };
    for (const Case& c : cases) {
        RecordingObserver observer;
        ExtractionRequest r = single(source);
        r.outputPath = c.output;
        const ExtractionOutcome outcome = extractAddresses(r, observer);
        EXPECT_EQ(outcome.status, ExtractionStatus::WriteFailed) << c.output;
        ASSERT_TRUE(outcome.error) << c.output;
        EXPECT_EQ(outcome.error->path, c.output);
        EXPECT_EQ(outcome.error->reason, c.reason);
        // No recorded events means the refusal came before both questions and the scan.
        EXPECT_TRUE(observer.events.empty()) << observer.events.front();
    }
    EXPECT_EQ(readFile(readOnly), "keep\r\n");
}

TEST_F(ExtractionTest, FlagsAnOldSplitBesideTheNewList) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    EXPECT_FALSE(extractAddresses(single(source), m_observer).oldSplit);
    // A file named like the list with "_1" appended, beside it, sets oldSplit on the next job.
    m_folder.write("in - Extracted_1.txt", "ann@example.com\r\n");
    const ExtractionOutcome outcome = extractAddresses(single(source), m_observer);
    EXPECT_TRUE(outcome.oldSplit);
    const auto notice = oldSplitNotice(outcome);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->icon, MessageIcon::Information);
    EXPECT_EQ(notice->text,
              "An old split of the newly created Orvane list file exists already in the directory."
              "\n\nPlease note that if you wish to use this split it needs to be updated through "
              "the List Manager.");
}

// What a finished job left unread is named in one box, each kind under its heading, a long list cut
// short with how many more there are; a failed or cancelled job has its own message instead.
TEST(UnreadNotice, NamesWhatWasSkippedAndPassedOverAndHowManyMore) {
    ExtractionOutcome outcome;
    outcome.status = ExtractionStatus::Written;
    // With nothing skipped or passed over there is no notice.
    EXPECT_FALSE(unreadNotice(outcome));
    // kMostNamedUnread plus two skipped files. The heading counts all of them, 12, but only the
    // first kMostNamedUnread are named, and the rest become "... and 2 more."
    for (std::size_t i = 1; i <= kMostNamedUnread + 2; ++i) {
        outcome.skipped.push_back(FileError{"f" + std::to_string(i) + ".zip", "broken zip archive"});
    }
    outcome.passedOver.push_back(FileError{"a.zip/b.zip/c.zip/d.zip/e.zip", std::string(kTooDeepReason)});
    std::string expected = "Skipped, as they could not be read (12):\n";
    for (std::size_t i = 1; i <= kMostNamedUnread; ++i) {
        expected += "f" + std::to_string(i) + ".zip: broken zip archive\n";
    }
    expected += "... and 2 more.\n\nPassed over (1):\na.zip/b.zip/c.zip/d.zip/e.zip: archives nested more "
                "than four deep are not opened";
    // The same notice follows a written list and a job that found nothing.
    for (const ExtractionStatus status : {ExtractionStatus::Written, ExtractionStatus::NothingFound}) {
        outcome.status = status;
        const auto notice = unreadNotice(outcome);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->icon, MessageIcon::Information);
        EXPECT_EQ(notice->text, expected);
    }
    outcome.skipped.clear();
    // Without skipped files only the passed-over section remains, with no blank lines before it.
    EXPECT_EQ(unreadNotice(outcome)->text, expected.substr(expected.find("Passed over")));
    // Cancelled and unreadable jobs get no notice, even though a passed-over entry is still there.
    for (const ExtractionStatus status : {ExtractionStatus::Cancelled, ExtractionStatus::SourceUnreadable}) {
        outcome.status = status;
        EXPECT_FALSE(unreadNotice(outcome));
    }
}

TEST(RemoveDoubles, KeepsTheFirstOccurrenceLikeThePairwiseLoop) {
    // A fixed seed makes every table the same on each run.
    std::mt19937 random(5);
    for (const std::size_t count : {0u, 1u, 15u, 17u, 100u, 20000u}) {
        AddressTable table;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < count; ++i) {
            // Addresses are drawn from count/3+1 values, so doubles are frequent; count 15 uses
            // only a0 to a5.
            table.append("a" + std::to_string(random() % (count / 3 + 1)) + "@x.com");
            if (random() % 10 == 0) {
                table.remove(i); // removed entries are passed over, never matched
            }
            expected.emplace_back(table.entry(i));
        }
        // Reference result: the pairwise loop marks each later equal entry "N" and never uses an
        // entry already marked as a pattern; removeDoubles must leave the table exactly so.
        for (std::size_t k = 0; k < count; ++k) {
            for (std::size_t later = k + 1; later < count && expected[k] != "N"; ++later) {
                if (expected[later] == expected[k]) {
                    expected[later] = "N";
                }
            }
        }
        std::vector<std::uint64_t> calls;
        // The progress callback is called at least once even for an empty table, first with 0 and
        // last with the entry count.
        ASSERT_TRUE(removeDoubles(table, [&](std::uint64_t done) {
            calls.push_back(done);
            return true;
        }));
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(table.entry(i), expected[i]) << count << " entries, entry " << i;
        }
        EXPECT_EQ(calls.front(), 0u);
        EXPECT_EQ(calls.back(), count);
    }
}

TEST(ExtractionNames, SelectionsAndOutputPaths) {
    // The folder path, its "/", then " *.*"; the root keeps one slash. directoryPrefix strips "
    // *.*" and keeps the slash.
    EXPECT_EQ(directorySelection("/home/me/mail"), "/home/me/mail/ *.*");
    EXPECT_EQ(directorySelection("/"), "/ *.*");
    EXPECT_EQ(directoryPrefix("/home/me/mail/ *.*"), "/home/me/mail/");
    EXPECT_EQ(directoryPrefix("/ *.*"), "/");
    // A directory list is named "Directory  - Extracted.txt", with two spaces, inside the folder.
    EXPECT_EQ(extractionOutputPath(ExtractionMode::Directory, "/ *.*"), "/Directory  - Extracted.txt");
    // The last four characters are replaced, so "page.html" keeps its dot: "page." + " -
    // Extracted.txt".
    EXPECT_EQ(extractionOutputPath(ExtractionMode::SingleFile, "/web/page.html"),
              "/web/page. - Extracted.txt");
    EXPECT_EQ(proceedQuestion(ExtractionMode::Directory, 12),
              "There are 12 files to be treated. Orvane will now\nstart extracting e-mails from the "
              "desired folder. Proceed?");
    EXPECT_EQ(replaceQuestion("/a/Directory  - Extracted.txt"),
              "The file /a/Directory  - Extracted.txt already exists in this directory. Replace it?");
}

TEST(ExtractionBars, TheTotalBarsFollowTheWholeJobWithTheScanAsNearlyAllOfIt) {
    // A folder of 4 files, the second a quarter read, then the passes over 9 entries.
    const StageInfo scan{.stage = ExtractionStage::Scanning,
                         .fileIndex = 2,
                         .fileCount = 4,
                         .fileName = "b.txt",
                         .total = 1000};
    const StageInfo domains{
        .stage = ExtractionStage::TestingDomains, .fileIndex = 4, .fileCount = 4, .fileName = "", .total = 9};
    StageInfo doubles = domains;
    doubles.stage = ExtractionStage::DeletingDoubles;
    const auto part = [](const ProgressBar& bar) { return bar.value / bar.maximum; };

    // Multiplier 3: bar1's maximum is the file total times 3 (3000), and bar3's is the file count
    // times 3 (12). The scan takes 0.95 of the whole. With one file done and a quarter of the
    // second read, bar3 is at 0.95 × 1.25/4, and bar1 at 0.95 × 0.25.
    ExtractionBars bars = extractionBars(scan, 250, 3);
    EXPECT_DOUBLE_EQ(bars.bar1.maximum, 3000);
    EXPECT_DOUBLE_EQ(bars.bar2.maximum, 1000);
    EXPECT_DOUBLE_EQ(bars.bar2.value, 250);
    EXPECT_DOUBLE_EQ(bars.bar3.maximum, 12);
    EXPECT_DOUBLE_EQ(part(bars.bar3), 0.95 * 1.25 / 4);
    EXPECT_DOUBLE_EQ(part(bars.bar1), 0.95 * 0.25);
    // The third file about to be read: half of the files are done.
    EXPECT_NEAR(part(extractionBars({.stage = ExtractionStage::Scanning,
                                     .fileIndex = 3,
                                     .fileCount = 4,
                                     .fileName = "c.txt",
                                     .total = 10},
                                    0, 3)
                         .bar3),
                0.5, 0.03);

    // The passes share what is left after the scan, in turn, and never go past the end.
    struct Case {
        const char* name;
        const StageInfo& stage;
        std::uint64_t done;
        int multiplier;
        double total;
        double task;
    };
    // With multiplier 3 the domain and double passes each get 0.025 after the scan's 0.95. With
    // multiplier 2 the domain pass alone gets 0.05. Done 9 of 9 counts as 8/9 of a pass, so bar3
    // peaks at 0.975 + 0.025 × 8/9 and never reaches 1.
    const Case cases[] = {
        {"domains, before entry 1", domains, 0, 3, 0.95, 0},
        {"domains, after the last", domains, 9, 3, 0.95 + 0.025 * 8 / 9, 8},
        {"doubles, before entry 5", doubles, 4, 3, 0.975 + 0.025 * 4 / 9, 5},
        {"doubles, after the last", doubles, 9, 3, 0.975 + 0.025 * 8 / 9, 9},
        {"domains without doubles, after the last", domains, 9, 2, 0.95 + 0.05 * 8 / 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bars = extractionBars(c.stage, c.done, c.multiplier);
        EXPECT_DOUBLE_EQ(part(bars.bar1), c.total);
        EXPECT_DOUBLE_EQ(part(bars.bar3), c.total);
        EXPECT_DOUBLE_EQ(bars.bar2.value, c.task);
        EXPECT_DOUBLE_EQ(bars.bar2.maximum, 9);
    }
}

} // namespace
} // namespace orvane
