#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Implemented in platform/posix/file_system.cpp and platform/windows/file_system.cpp.

namespace orvane {

// The file system calls of the readers, behind one face for every platform. Files are open by
// descriptor (on Windows a C runtime descriptor over the file's handle); a failed call gives the
// system's reason in words, ready for a message.

// What a path or an open file is, as far as the readers care.
enum class FileKind { Regular, Folder, Other };

struct OpenFileState {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;
    unsigned mode = 0; // permission bits (on Windows 0444 when read-only, else 0666)
};

// What a failed call means to the code above it, whatever the platform's code was.
enum class FailureCause {
    Other,
    NoSuchFile,    // nothing has that name (or its folder is missing)
    NameTaken,     // a file to be created exists already
    FolderRefused, // the folder may not be written (permissions, a read-only file system)
    HeldByAnother, // another program holds the file for a moment (Windows sharing)
    Unsupported    // the system or the file system has no such call
};

// Why a call failed: the platform's code (errno, or GetLastError() on Windows; 0 for a refusal of
// Orvane's own), the system's words for it, its cause, and whether another program holds the file
// (busy, locked or shared without reading), which a reader may report apart.
struct SystemFailure {
    std::string reason;
    bool busy = false;
    long code = 0;
    FailureCause cause = FailureCause::Other;
};

// Opens `path` for reading, however long it is, without waiting (a named pipe without a writer does
// not hold the open). -1 on failure.
int openForReading(const std::string& path, SystemFailure& failure);
// The kind and size of the file open at `fd`.
std::optional<OpenFileState> stateOfOpen(int fd, SystemFailure& failure);
// Reads at most `count` bytes from the descriptor's position: how many (0 at the end), or -1.
std::int64_t readSome(int fd, char* into, std::size_t count, SystemFailure& failure);
// The same at `position`, leaving the descriptor's position where it was.
std::int64_t readSomeAt(int fd, char* into, std::size_t count, std::uint64_t position,
                        SystemFailure& failure);
void closeFile(int fd);

// The kind and size of the file `path` names, links followed; none when nothing can be looked at there.
std::optional<OpenFileState> stateOfPath(const std::string& path);
// True when anything has the name `path`: a file, a folder, a link (dangling or not).
bool pathEntryExists(const std::string& path);

// True for a character that ends a folder's name in a path on this system: "/", and on Windows "\"
// too.
bool isPathSeparator(char c);
// The separator put between a folder and a name, as the system shows paths: "/", on Windows "\".
char pathSeparator();

// True when `path` begins with `prefix` as the system compares names: byte for byte, on Windows
// without regard to letter case ("L - Extracted_1.txt" begins with "l - Extracted_").
bool pathStartsWith(std::string_view path, std::string_view prefix);
// True when `a` and `b` are the same path text as the system compares names (see pathStartsWith).
bool samePathText(std::string_view a, std::string_view b);

// Why `path` cannot be read or written as a file on this system although it looks like a file name
// (on Windows a device such as "NUL" or "COM1.txt", or an alternate stream "a.txt:stream"); none for
// an ordinary name.
std::optional<std::string> reservedNameReason(std::string_view path);

// The processor cores this process may run on.
std::size_t usableProcessorCount();

} // namespace orvane
