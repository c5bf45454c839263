// How files behave on Windows where Windows differs: names that are devices or streams, files held
// open by another program, read-only files, links to folders, paths written with "\\", and names
// that differ only in letter case.
#include "engine/common/file_io.h"
#include "engine/common/path_text.h"
#include "engine/extract/directory_listing.h"
#include "engine/extract/extraction.h"
#include "engine/lists/list_operations.h"
#include "engine/platform/windows/wide_path.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using test::readFile;
using test::TempFolder;

std::wstring wide(const std::string& path) {
    return widePath(path).value();
}

// The names in a folder, as the system lists them (temporary files included).
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(wide(folder))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Holds `path` open the way an editor or a scanner may: no sharing with anyone else.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& path)
        : m_handle(::CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~ExclusiveHolder() { release(); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
    bool holds() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_handle;
};

struct NameCase {
    const char* name;
    bool refused;
};

// Devices answer to their names in every folder and with any extension; a colon past the drive names
// a stream of another file. Names that only start like a device are ordinary files.
const NameCase kNameCases[] = {
    {"CON", true},           {"nul", true},          {"NUL.txt", true},
    {"com1.list", true},     {"LPT9", true},         {"aux .txt", true},
    {"conin$", true},        {"a.txt:stream", true}, {"list.txt::$DATA", true},
    {"CONSOLE.txt", false},  {"com10.txt", false},   {"nul1", false},
    {"prn-list.txt", false},
};

TEST(WindowsFileRules, DeviceAndStreamNamesAreRefusedAsSourcesAndOutputs) {
    TempFolder folder;
    folder.write("a.txt", "a@example.com\n");
    folder.write("list.txt", "b@example.com\n");
    for (const NameCase& entry : kNameCases) {
        SCOPED_TRACE(entry.name);
        const std::string path = folder.file(entry.name);
        std::string bytes;
        const auto read = readWholeFile(path, bytes);
        const auto written = writeFileAtomically(path, "x@example.com\n");
        if (entry.refused) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->path, path);
            ASSERT_TRUE(written.has_value());
            EXPECT_EQ(written->path, path);
            EXPECT_EQ(written->reason, read->reason);
            EXPECT_TRUE(checkWritable(path).has_value());
        } else {
            EXPECT_FALSE(written.has_value()) << written->reason;
            EXPECT_EQ(readFile(path), "x@example.com\n");
        }
    }
    // Nothing was written into the files whose streams were named, and no temporary file is left.
    EXPECT_EQ(readFile(folder.file("a.txt")), "a@example.com\n");
    EXPECT_EQ(readFile(folder.file("list.txt")), "b@example.com\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CONSOLE.txt", "a.txt", "com10.txt",
                                                                "list.txt", "nul1", "prn-list.txt"}));
}

TEST(WindowsFileRules, SaveOverAFileHeldOpenByAnotherProgramReportsAndKeepsIt) {
    TempFolder folder;
    const std::string list = folder.write("list.txt", "old@example.com\n");
    {
        ExclusiveHolder holder(list);
        ASSERT_TRUE(holder.holds());
        const auto error = writeFileAtomically(list, "new@example.com\n");
        ASSERT_TRUE(error.has_value()) << "the save went through a file held without sharing";
        EXPECT_EQ(error->path, list);
        EXPECT_NE(error->reason.find("another program"), std::string::npos) << error->reason;
    }
    EXPECT_EQ(readFile(list), "old@example.com\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(WindowsFileRules, SaveWaitsBrieflyForAProgramThatLetsTheFileGo) {
    TempFolder folder;
    const std::string list = folder.write("list.txt", "old@example.com\n");
    ExclusiveHolder holder(list);
    ASSERT_TRUE(holder.holds());
    // A scanner that looks at the file for a moment, then lets it go.
    std::thread scanner([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        holder.release();
    });
    const auto error = writeFileAtomically(list, "new@example.com\n");
    scanner.join();
    EXPECT_FALSE(error.has_value()) << error->reason;
    EXPECT_EQ(readFile(list), "new@example.com\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(WindowsFileRules, ReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    const std::string list = folder.write("list.txt", "old@example.com\n");
    ASSERT_TRUE(::SetFileAttributesW(wide(list).c_str(), FILE_ATTRIBUTE_READONLY));
    const auto error = writeFileAtomically(list, "new@example.com\n");
    ::SetFileAttributesW(wide(list).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->describe("Cannot write"), "Cannot write " + list + ": " + std::string(kReadOnlyReason));
    EXPECT_EQ(readFile(list), "old@example.com\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(WindowsFileRules, LinksToFoldersAreNotFollowed) {
    TempFolder folder;
    const std::string outside = folder.folder("outside");
    folder.write("outside/far.txt", "far@example.com\n");
    const std::string chosen = folder.folder("chosen");
    folder.write("chosen/near.txt", "near@example.com\n");
    folder.folder("chosen/sub");
    folder.write("chosen/sub/deep.txt", "deep@example.com\n");
    if (!::CreateSymbolicLinkW(wide(chosen + "/link").c_str(), wide(outside).c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system makes no links to folders: " << systemErrorText(::GetLastError());
    }
    SourceFiles files;
    ASSERT_FALSE(listSourceFiles(chosen + "/", true, false, 100, files).has_value());
    EXPECT_EQ(files.names, (std::vector<std::string>{"near.txt", "sub/deep.txt"}));
}

// Paths as the command line gives them on Windows ("\" between names) are split and joined with
// "\", so that the lists' names are shown as Windows shows them and their folders are found.
TEST(WindowsFileRules, PathsWithBackslashesAreSplitAndJoinedAsWindowsWritesThem) {
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {folderOf("C:\\lists\\a.txt"), "C:\\lists"},
        {folderOf("C:\\a.txt"), "C:\\"},
        {folderOf("C:/lists/a.txt"), "C:/lists"},
        {folderOf("a.txt"), "."},
        {pathInFolder("C:\\lists", "b.txt"), "C:\\lists\\b.txt"},
        {pathInFolder("C:\\lists\\", "b.txt"), "C:\\lists\\b.txt"},
        {pathInFolder("C:/lists/", "b.txt"), "C:/lists/b.txt"},
        {extractionOutputPath(ExtractionMode::Directory, directorySelection("C:\\mail")),
         "C:\\mail\\Directory  - Extracted.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }

    // The old split beside an action list named with "\" is found, and replaced only when the user
    // agrees.
    TempFolder folder;
    std::string action = folder.write("l - Extracted.txt", "a@x.com\r\nb@x.com\r\nc@x.com\r\n");
    std::replace(action.begin(), action.end(), '/', '\\');
    folder.write("l - Extracted_7.txt", "old");
    test::RecordingObserver observer;
    observer.overwrite = false;
    ListOperationOptions options;
    const ListOperationResult declined = splitActionList(action, 2, options, observer);
    EXPECT_EQ(declined.outcome, ListOperationOutcome::Declined);
    EXPECT_EQ(readFile(folder.file("l - Extracted_7.txt")), "old");
    observer.overwrite = true;
    const ListOperationResult done = splitActionList(action, 2, options, observer);
    ASSERT_EQ(done.outcome, ListOperationOutcome::Done) << done.message;
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"l - Extracted.txt", "l - Extracted_1.txt", "l - Extracted_2.txt"}));
}

TEST(WindowsFileRules, SplitFamiliesAreMatchedWithoutRegardToLetterCase) {
    // Windows takes "L - Extracted_1.txt" and "l - extracted_1.txt" for one name: a split of the list
    // "l - Extracted.txt" is its old split whatever the case, and the action file named in another
    // case is still the action file, never deleted as part of its own family.
    TempFolder folder;
    folder.write("l - Extracted.txt", "a@x.com\r\nb@x.com\r\nc@x.com\r\n");
    folder.write("L - EXTRACTED_7.txt", "old");
    const std::string action = folder.file("L - extracted.TXT");
    test::RecordingObserver observer;
    observer.overwrite = false;
    ListOperationOptions options;
    EXPECT_EQ(splitActionList(action, 2, options, observer).outcome, ListOperationOutcome::Declined);
    EXPECT_EQ(observer.questions.size(), 1u);
    observer.overwrite = true;
    const ListOperationResult done = splitActionList(action, 2, options, observer);
    ASSERT_EQ(done.outcome, ListOperationOutcome::Done) << done.message;
    EXPECT_EQ(readFile(folder.file("l - Extracted.txt")), "a@x.com\r\nb@x.com\r\nc@x.com\r\n");
    EXPECT_EQ(namesIn(folder.path()).size(), 3u); // the list and its two new parts
    EXPECT_FALSE(std::filesystem::exists(wide(folder.file("L - EXTRACTED_7.txt"))));
}

} // namespace
} // namespace orvane
