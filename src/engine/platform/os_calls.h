#pragma once

// Implemented in platform/posix/*_calls.cpp and platform/windows/*_calls.cpp.

#include "engine/platform/file_identity.h"
#include "engine/platform/file_system.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The few system calls under the engine's file layer, one implementation per platform. What to do
// with them (when to try again, what is checked before a rename, how temporary files are named and
// swept, how a folder walk goes) is written once above them: file_io (InputFile, AtomicFileWriter),
// the list lock, the folder listings and the temporary names. Each call says how it failed in a
// SystemFailure: the platform's code, its text and its cause.
namespace orvane::os {

// ---- Files written --------------------------------------------------------------------------

// What a save finds at its target.
struct ExistingFile {
    FileKind kind = FileKind::Regular;
    bool readOnly = false;   // the user may not write it
    unsigned mode = 0;       // its permission bits (POSIX)
    std::uint64_t owner = 0; // its owner and group (POSIX), kept by the file that replaces it
    std::uint64_t group = 0;
};

// The file a save writes when it names `path`: on POSIX a link on the last component is followed (a
// link to a link too; a dangling link gives the path it points to); on Windows the path itself.
bool resolveTarget(const std::string& path, std::string& target, SystemFailure& failure);
// What is at `target` now; none with the cause NoSuchFile when nothing is (then a save creates it).
// On Windows a device or stream name fails with its reason.
std::optional<ExistingFile> inspectTarget(const std::string& target, SystemFailure& failure);

// A file in `folder` with no name yet (Linux O_TMPFILE); -1 with the cause Unsupported where the
// system or the file system has none.
int createUnnamedIn(const std::string& folder, SystemFailure& failure);
// Gives the unnamed file open at `fd` the name `name`; the cause NameTaken when it exists.
bool nameUnnamed(int fd, const std::string& name, SystemFailure& failure);
// Creates the file `path` for writing, failing with the cause NameTaken when it exists.
int createExclusive(const std::string& path, SystemFailure& failure);

// Gives the file open at `fd` the owner of `old` where the system allows (POSIX; nothing elsewhere).
void giveOwner(int fd, const ExistingFile& old);
// Gives it the permission bits `mode`; a file system without them is no failure (POSIX; nothing
// elsewhere).
bool givePermissions(int fd, unsigned mode, SystemFailure& failure);

bool writeAll(int fd, std::string_view bytes, SystemFailure& failure);
// Starts writing the bytes [offset, offset + length) to disk without waiting for them, so that the
// flush at the end waits for little more than the last bytes (Linux; nothing elsewhere).
void startWriteBack(int fd, std::uint64_t offset, std::uint64_t length);
// Copies `count` bytes of `from` at `offset` to the position of `to` without passing them through
// this process: how many (0 at the end of `from`), or -1 with the cause Unsupported where the system
// cannot, or another cause when it failed.
std::int64_t copyBySystem(int from, std::uint64_t offset, int to, std::size_t count, SystemFailure& failure);
// Waits until the file's bytes are on disk.
bool flushToDisk(int fd, SystemFailure& failure);
// Closes a file written; a failure means its last bytes may be lost.
bool closeWritten(int fd, SystemFailure& failure);
// Waits until the folder's names are on disk (POSIX; Windows writes renames through).
void flushFolder(const std::string& folder);
// Puts the file `from` in place of `to` in one step; the cause HeldByAnother while another program
// holds `to` (Windows), which a caller may wait out.
bool replaceOver(const std::string& from, const std::string& to, SystemFailure& failure);
// Deletes the name `path` (a link itself, not what it names).
bool removeNamed(const std::string& path, SystemFailure& failure);
// Back to the first byte of the file open at `fd`.
bool seekToStart(int fd, SystemFailure& failure);
// `path` (UTF-8 on Windows, bytes elsewhere) as the standard library's path.
std::filesystem::path nativePath(const std::string& path);

// ---- Folders --------------------------------------------------------------------------------

// One name in a folder: a regular file (a link to one counts as one), a folder (never a link to
// one), or anything else.
struct FolderEntry {
    std::string name;
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0; // files, when sizes were asked for
};

// Where a folder walk opens folders from. POSIX opens every folder by descriptor from an open folder
// (`handle`) at most a few levels above it, so that depth sets no limit; the walk's relative path to
// that folder ends at `end`. Without `open`, folders are opened by their paths as given.
struct FolderAnchor {
    bool open = false;
    std::intptr_t handle = 0;
    std::size_t end = 0;
};

// Opens the folder a walk starts from; fails when `path` is no folder.
std::optional<FolderAnchor> openWalkRoot(const std::string& path, SystemFailure& failure);
// An anchor at `fromAnchor` below `anchor`, whose walk path ends at `end`; `anchor` itself where the
// system needs none or it cannot be opened (the folders stay reachable the longer way).
FolderAnchor anchorBelow(const FolderAnchor& anchor, std::string_view fromAnchor, std::size_t end);
void closeAnchor(const FolderAnchor& anchor);

// Reads the folder `fromAnchor` below `anchor` ("" for the anchor itself), whose whole path is
// `path`, showing each name but "." and ".." to `take` (with its size when `withSizes`) until `take`
// returns false. A subfolder below an open anchor is opened without following a link put in its place.
bool readFolder(const FolderAnchor& anchor, std::string_view fromAnchor, const std::string& path,
                bool withSizes, const std::function<bool(FolderEntry&&)>& take, SystemFailure& failure);

// ---- Locks ----------------------------------------------------------------------------------

// A lock held on a list file, opaque to the caller (POSIX: an open descriptor with flock(); Windows:
// a named semaphore).
using LockHandle = std::intptr_t;
inline constexpr LockHandle kNoLock = -1;

enum class LockTry { Held, Busy, Missing, Failed };
// Locks the file `path` names now without waiting; `locked` says which file (device and inode) the
// lock is on. Missing: nothing to lock there (no such file, or no locks on its file system).
LockTry tryLockFile(const std::string& path, LockHandle& lock, FileIdentity& locked, SystemFailure& failure);
void unlockFile(LockHandle lock);

// ---- Processes ------------------------------------------------------------------------------

long currentProcessId();
// True only when no process with that id runs any more.
bool processIsGone(long pid);
// Fills `bytes` with random bytes; false when the system has none to give.
bool randomBytes(unsigned char* bytes, std::size_t count);
// Calls `cleanUp` when an interruption (POSIX: SIGINT, SIGTERM, SIGHUP, SIGQUIT; Windows: Ctrl+C,
// Ctrl+Break, closing the console) is about to end the process; a handler the program installed
// itself keeps its place, and then nothing is cleaned up, since the process goes on. On POSIX
// `cleanUp` runs in a signal handler: it may call only async-signal-safe functions, removeNow below
// among them. Installed once; later calls do nothing.
void onInterruption(void (*cleanUp)());
// Deletes the name `path`, from an interruption's handler (best effort).
void removeNow(const char* path);

} // namespace orvane::os
