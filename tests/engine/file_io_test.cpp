#include "engine/common/file_io.h"
#include "engine/common/temporary_names.h"
#include "engine/lists/list_file.h"
#include "support/temp_folder.h"
#include "support/unprivileged_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvane {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every way the engine writes a list file, so that each refusal is checked on all of them.
struct Save {
    const char* name;
    std::optional<FileError> (*write)(const std::string& path, const test::TempFolder& folder);
};

const Save kSaves[] = {
    {"writeFileAtomically",
     [](const std::string& path, const test::TempFolder&) { return writeFileAtomically(path, "new\r\n"); }},
    {"writeListFile",
     [](const std::string& path, const test::TempFolder&) {
         return writeListFile(path, {"new"}, ListSeparator::Comma);
     }},
    {"copyFileAtomically",
     [](const std::string& path, const test::TempFolder& folder) {
         return copyFileAtomically(folder.write("source.txt", "new\r\n"), path);
     }},
};

// Decided by the mode bits for root too, whom access() lets write anything.
TEST(FileWrite, AFileTheUserMayNotWriteIsRefusedAndKept) {
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.name);
        test::TempFolder folder;
        const std::string path = folder.write("list.txt", "old\r\n");
        ::chmod(path.c_str(), 0444);
        const auto error = save.write(path, folder);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->path, path);
        EXPECT_NE(error->describe("Cannot save").find("cannot be written: read-only"), std::string::npos);
        EXPECT_EQ(test::readFile(path), "old\r\n");
        EXPECT_EQ(modeOf(path), 0444u);
        EXPECT_EQ(checkWritable(path)->reason, kReadOnlyReason);
    }
}

TEST(FileWrite, AReplacedFileKeepsItsPermissionBits) {
    for (const unsigned mode : {0600u, 0640u, 0664u, 0200u}) {
        test::TempFolder folder;
        const std::string path = folder.write("list.txt", "old\r\n");
        ::chmod(path.c_str(), mode);
        ASSERT_FALSE(writeFileAtomically(path, "new\r\n").has_value());
        EXPECT_EQ(modeOf(path), mode);
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(test::readFile(path), "new\r\n");
    }
    // A copy gets the bits of its source, also over an older file with other bits.
    test::TempFolder folder;
    const std::string source = folder.write("list.txt", "list\r\n");
    const std::string older = folder.write("list.bak", "older\r\n");
    ::chmod(source.c_str(), 0600);
    ::chmod(older.c_str(), 0666);
    ASSERT_FALSE(copyFileAtomically(source, older).has_value());
    EXPECT_EQ(modeOf(older), 0600u);
    EXPECT_EQ(test::readFile(older), "list\r\n");
}

TEST(FileWrite, ALinkIsWrittenThroughAndStays) {
    test::TempFolder folder;
    folder.folder("real");
    const std::string real = folder.write("real/list.txt", "old\r\n");
    const std::string link = folder.file("link.txt");
    const std::string chain = folder.file("chain.txt");
    fs::create_symlink("real/list.txt", link);
    fs::create_symlink("link.txt", chain);
    ::chmod(real.c_str(), 0640);

    ASSERT_FALSE(writeFileAtomically(chain, "new\r\n").has_value());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(test::readFile(real), "new\r\n");
    EXPECT_EQ(modeOf(real), 0640u);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"chain.txt", "link.txt", "real"}));
    EXPECT_EQ(namesIn(folder.path() + "/real"), std::vector<std::string>{"list.txt"});

    // A link to a read-only file is refused like the file.
    ::chmod(real.c_str(), 0444);
    EXPECT_EQ(writeFileAtomically(link, "newer\r\n")->reason, kReadOnlyReason);
    EXPECT_EQ(test::readFile(real), "new\r\n");

    // A dangling link: the file it names is created, the link stays.
    const std::string dangling = folder.file("dangling.txt");
    fs::create_symlink("made.txt", dangling);
    ASSERT_FALSE(writeFileAtomically(dangling, "made\r\n").has_value());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(test::readFile(folder.file("made.txt")), "made\r\n");
}

TEST(FileWrite, NoTemporaryFileIsVisibleWhileWritingANewOrReplacedFile) {
    test::TempFolder folder;
    const std::string replaced = folder.write("list.txt", "old\r\n");
    for (const std::string& path : {replaced, folder.file("new.txt")}) {
        AtomicFileWriter writer;
        ASSERT_FALSE(writer.open(path).has_value());
        ASSERT_FALSE(writer.write(std::string(1 << 16, 'x')).has_value());
        // A kill now leaves nothing behind: the bytes have no name yet.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"list.txt"});
        ASSERT_FALSE(writer.commit().has_value());
        EXPECT_EQ(test::readFile(path).size(), std::size_t{1} << 16);
    }
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"list.txt", "new.txt"}));

    // Abandoned: the target is whole, nothing left.
    {
        AtomicFileWriter writer;
        ASSERT_FALSE(writer.open(replaced).has_value());
        ASSERT_FALSE(writer.write("half").has_value());
    }
    EXPECT_EQ(test::readFile(replaced).size(), std::size_t{1} << 16);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"list.txt", "new.txt"}));
}

TEST(FileWrite, TemporaryNamesCarryTheProcessIdAndOnlyTheirPatternIsOurs) {
    const std::string name = temporaryNameIn("/some/folder");
    const std::string start = "/some/folder/.orvane-" + std::to_string(::getpid()) + "-";
    ASSERT_TRUE(name.starts_with(start)) << name;
    EXPECT_EQ(name.size(), start.size() + 6);
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                     start.size()),
              std::string::npos);
    EXPECT_TRUE(isTemporaryName(name.substr(std::string("/some/folder/").size())));

    const std::pair<const char*, bool> cases[] = {
        {".orvane-4711-aB3dE9", true},  {".orvane-aB3dE9", true}, // the older form, without the id
        {".orvane-notes.txt", false},   {".orvane-4711-aB3dE", false},      {".orvane-0711-aB3dE9", false},
        {".orvane-47x1-aB3dE9", false}, {".orvane-4711-aB3dE9.txt", false}, {".orvane-", false},
        {"orvane-4711-aB3dE9", false},  {".orvane-4711_aB3dE9", false},
    };
    for (const auto& [candidate, ours] : cases) {
        EXPECT_EQ(isTemporaryName(candidate), ours) << candidate;
    }
}

// A process killed outright (SIGKILL, a power cut) leaves its temporary file: the next save in that
// folder removes it, and leaves those of running processes and the user's own files alone.
TEST(FileWrite, TheNextSaveRemovesTheTemporariesOfDeadProcesses) {
    test::TempFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // its id now names no process
    const std::string dead = folder.write(".orvane-" + std::to_string(child) + "-abcdef", "partial");
    const std::string running = folder.write(".orvane-" + std::to_string(::getppid()) + "-abcdef", "partial");
    const std::string older = folder.write(".orvane-abcdef", "partial");
    const std::string notes = folder.write(".orvane-notes.txt", "mine");

    ASSERT_FALSE(writeFileAtomically(folder.file("list.txt"), "a\r\n").has_value());
    EXPECT_FALSE(test::fileExists(dead));
    EXPECT_TRUE(test::fileExists(running));
    EXPECT_TRUE(test::fileExists(older));
    EXPECT_EQ(test::readFile(notes), "mine");
}

// A writer that loaded a file replaces it only while it is still that file: another writer's save
// meanwhile (a new file under the name), a change in place or a removal leave it as the other made it.
TEST(FileWrite, AFileChangedSinceItWasLoadedIsNotReplaced) {
    struct Change {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Change changes[] = {
        {"replaced", [](const std::string& path) { ASSERT_FALSE(writeFileAtomically(path, "theirs\r\n")); }},
        {"grown in place", [](const std::string& path) { fs::resize_file(path, 100); }},
        {"removed", [](const std::string& path) { fs::remove(path); }},
    };
    for (const Change& change : changes) {
        for (const bool beforeOpen : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (beforeOpen ? " before the write" : " during the write"));
            test::TempFolder folder;
            const std::string path = folder.write("list.txt", "ours\r\n");
            WriteOptions options;
            options.unchangedFrom = fileIdentityOf(path);
            ASSERT_TRUE(options.unchangedFrom.has_value());
            if (beforeOpen) {
                change.apply(path);
            }
            AtomicFileWriter writer;
            std::optional<FileError> error = writer.open(path, options);
            if (!error) {
                if (!beforeOpen) {
                    change.apply(path);
                }
                error = writer.write("mine\r\n");
            }
            if (!error) {
                error = writer.commit();
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->describe("Cannot rewrite"),
                      "Cannot rewrite " + path + ": " + kChangedSinceLoadedReason);
            EXPECT_NE(test::readFile(path), "mine\r\n");
            EXPECT_LE(namesIn(folder.path()).size(), 1u); // no temporary left
        }
    }
    // Unchanged: written, and the new file's identity is known for the next write.
    test::TempFolder folder;
    const std::string path = folder.write("list.txt", "ours\r\n");
    WriteOptions options;
    options.unchangedFrom = fileIdentityOf(path);
    std::optional<FileIdentity> saved;
    ASSERT_FALSE(writeFileAtomically(path, "mine\r\n", options, &saved).has_value());
    EXPECT_EQ(saved, fileIdentityOf(path));
}

// Run as root, the test drops to an unprivileged user in a child: root may write in any folder.
TEST(FileWrite, AFolderThatMayNotBeWrittenIsNamedAsTheReason) {
    test::TempFolder folder;
    const std::string locked = folder.folder("locked");
    const std::string path = locked + "/list.txt";
    ASSERT_FALSE(writeFileAtomically(path, "old\r\n").has_value());
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(path.c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    const auto text = test::textOfUnprivilegedChild([&] {
        const auto error = copyFileAtomically(path, locked + "/list.bak");
        return error ? error->describe("Cannot write the backup file") : std::string("written");
    });
    ::chmod(locked.c_str(), 0755);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "Cannot write the backup file " + locked + "/list.bak: the folder " + locked +
                         " cannot be written: Permission denied");
}

// A process ended by SIGTERM, SIGINT, SIGHUP or SIGQUIT while a temporary name exists removes it on the way
// out; a handler of the program's own is still called and the file left to the code that made it.
TEST(FileWrite, ATemporaryNameIsRemovedWhenTheProcessIsEnded) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        test::TempFolder folder;
        const std::string name = folder.write(".orvane-abcdef", "partial");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit noCore { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would leave a core file
            const PendingTemporaryName pending(name);
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_FALSE(test::fileExists(name));
    }
    test::TempFolder folder;
    const std::string name = folder.write(".orvane-abcdef", "partial");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static volatile sig_atomic_t handled = 0;
        std::signal(SIGTERM, [](int) { handled = 1; });
        const PendingTemporaryName pending(name);
        ::raise(SIGTERM);
        ::_exit(handled == 1 ? 7 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
    EXPECT_TRUE(test::fileExists(name));
}

TEST(FileRead, AnythingButARegularFileIsRefusedAtOnce) {
    test::TempFolder folder;
    const std::string fifo = folder.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.file("link.txt");
    fs::create_symlink("pipe.txt", link);
    for (const std::string& path : {fifo, link, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        std::string bytes;
        // No writer ever comes: a blocking open would wait here for good.
        const auto error = readWholeFile(path, bytes);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->reason, kNotRegularReason);
        EXPECT_EQ(loadListFile(path, kViewerListCapacity).status, LoadStatus::CannotRead);
    }
    // Nor is one written over.
    EXPECT_EQ(writeFileAtomically(fifo, "x")->reason, kNotRegularReason);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FileRead, AFileThatChangesSizeWhileReadIsReported) {
    test::TempFolder folder;
    const std::string path = folder.write("list.txt", std::string(3 * kReadChunk, 'a'));
    for (const bool grow : {false, true}) {
        std::string bytes;
        bool stopped = false;
        const auto error = readWholeFile(
            path, bytes,
            [&](std::size_t begin, std::size_t) {
                if (begin == 0) {
                    fs::resize_file(path, grow ? 4 * kReadChunk : kReadChunk + 10);
                }
                return true;
            },
            stopped);
        ASSERT_TRUE(error.has_value()) << grow;
        EXPECT_EQ(error->reason, kChangedSizeReason);
        EXPECT_TRUE(bytes.empty());
        fs::resize_file(path, 3 * kReadChunk);
    }
    // Read whole, the buffer holds the file and no more.
    std::string bytes;
    ASSERT_FALSE(readWholeFile(path, bytes).has_value());
    EXPECT_EQ(bytes.size(), 3 * kReadChunk);
    EXPECT_LE(bytes.capacity(), 3 * kReadChunk + 64);
}

TEST(FileNames, SameFileHoweverSpelled) {
    test::TempFolder folder;
    const std::string list = folder.write("list.bak", "x");
    fs::create_symlink("list.bak", folder.file("link.txt"));
    EXPECT_TRUE(isSameFile(list, folder.file("link.txt")));
    EXPECT_TRUE(isSameFile(list, folder.path() + "/./list.bak"));
    EXPECT_TRUE(
        isSameFile(folder.file("none.bak"),
                   folder.path() + "/../" + fs::path(folder.path()).filename().string() + "/none.bak"));
    EXPECT_FALSE(isSameFile(list, folder.write("other.bak", "x")));
}

} // namespace
} // namespace orvane
