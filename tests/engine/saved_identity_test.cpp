// The identity a save remembers is that of the file at the target once the save is done, on every
// platform: a holder that saves twice in a row is not told the file changed, and a change by another
// program after the save is still seen.
#include "engine/common/file_io.h"
#include "engine/lists/list_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

using test::TempFolder;

// Rewrites the file in place as another program would (with other bytes, so another size).
void changeElsewhere(const std::string& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "changed by another program\r\n";
}

TEST(SavedIdentity, IsTheFileAtTheTargetAfterEverySave) {
    struct Case {
        const char* what;
        bool replaces;
        bool syncToDisk;
    };
    const Case cases[] = {
        {"new file, flushed", false, true},
        {"new file, not flushed (a split part)", false, false},
        {"replaced file, flushed", true, true},
        {"replaced file, not flushed", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = c.replaces ? folder.write("list.txt", "old\r\n") : folder.file("list.txt");
        WriteOptions options;
        options.syncToDisk = c.syncToDisk;
        std::optional<FileIdentity> committed;
        ASSERT_FALSE(writeFileAtomically(path, "a@x.com\r\n", options, &committed));
        ASSERT_TRUE(committed);
        EXPECT_EQ(committed, fileIdentityOf(path));

        // The saved file is the one held: a save over it from that identity goes through.
        options.unchangedFrom = committed;
        ASSERT_FALSE(writeFileAtomically(path, "b@x.com\r\n", options, &committed));
        EXPECT_EQ(committed, fileIdentityOf(path));

        changeElsewhere(path);
        options.unchangedFrom = committed;
        const std::optional<FileError> refused = writeFileAtomically(path, "c@x.com\r\n", options);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, kChangedSinceLoadedReason);
        EXPECT_EQ(test::readFile(path), "changed by another program\r\n");
    }
}

TEST(SavedIdentity, AWindowSavesItsListAgainAndAgain) {
    TempFolder folder;
    const std::string path = folder.write("list.txt", "a@x.com\r\n");
    LoadOutcome loaded = loadListFile(path, 100);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    FileIdentity held = loaded.list.fileIdentity();
    for (const char* bytes : {"b@x.com\r\n", "c@x.com\r\n", "d@x.com\r\n"}) {
        ASSERT_FALSE(rewriteHeldListFile(path, bytes, held)) << bytes;
        EXPECT_EQ(test::readFile(path), bytes);
    }
    changeElsewhere(path);
    const std::optional<FileError> refused = rewriteHeldListFile(path, "e@x.com\r\n", held);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, kChangedSinceLoadedReason);
}

} // namespace
} // namespace orvane
