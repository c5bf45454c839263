#pragma once

#include "engine/common/temporary_names.h"
#include "engine/platform/file_identity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct SystemFailure;

// A failed file operation: the path it concerned and the system's reason, ready to show the user.
struct FileError {
    std::string path;
    std::string reason;

    // "<what> <path>: <reason>", e.g. "Cannot read /tmp/a.txt: Permission denied".
    std::string describe(std::string_view what) const;
};

// The reasons given for the refusals of this file layer.
inline constexpr std::string_view kReadOnlyReason = "cannot be written: read-only";
inline constexpr std::string_view kNotRegularReason = "Not a regular file";
inline constexpr std::string_view kChangedSizeReason = "the file changed size while it was read";

// Bytes asked of the system by one read.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 20;

// A regular file open for reading. Opening never waits: the path is opened non-blocking and checked,
// and anything but a regular file (a named pipe, a device, a folder) is refused at once. The reads
// then block as usual. A file that shrinks or grows while it is read is reported, never read past
// the size it had when opened.
class InputFile {
public:
    friend class AtomicFileWriter;
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::optional<FileError> open(const std::string& path);
    // The size when opened.
    std::uint64_t size() const { return m_size; }
    // The permission bits when opened.
    unsigned mode() const { return m_mode; }
    // Which file was opened, and its state then.
    const FileIdentity& identity() const { return m_identity; }
    // Reads the next bytes, at most `capacity`; `got` is 0 at the end of the file.
    std::optional<FileError> read(char* destination, std::size_t capacity, std::size_t& got);
    // Back to the first byte; the size must be the same as when opened.
    std::optional<FileError> rewind();

private:
    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_size = 0;
    std::uint64_t m_offset = 0;
    unsigned m_mode = 0;
    FileIdentity m_identity;
};

// Reads the whole file into `buffer` (replacing its contents, reusing its capacity): the buffer
// holds the file's size and not a byte more.
std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer);

// The same, showing each chunk to `visit` as soon as it is read (bytes [begin, end) of the buffer,
// which may change them in place). When `visit` returns false the read stops and `stopped` is set.
// `loaded`, when given, receives the identity of the file read (as it was when opened).
using ChunkVisitor = std::function<bool(std::size_t begin, std::size_t end)>;
std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer,
                                       const ChunkVisitor& visit, bool& stopped,
                                       FileIdentity* loaded = nullptr);

// How a file is written.
struct WriteOptions {
    // Flush the file, and the folder after the rename, to disk. Off for files that replace nothing and
    // can be written again (the numbered files of a split).
    bool syncToDisk = true;
    // Permission bits of the file written; none: those of the file replaced, or for a new file the
    // usual ones (umask).
    std::optional<unsigned> mode;
    // The file this write replaces, as its writer loaded it: the target is replaced only while it is
    // still that file in that state (looked at when the write opens and again just before the
    // rename); otherwise nothing is written and the reason is kChangedSinceLoadedReason. A target
    // that is gone counts as changed.
    std::optional<FileIdentity> unchangedFrom;
};

// Writes a file so that it is either whole or not changed at all, and so that no temporary file is
// left behind by a kill. The bytes go to an unnamed file in the target's folder (Linux O_TMPFILE),
// which is given the target's name when the target is new, or a hidden temporary name that is then
// renamed over the target; the name exists only for that moment and SIGINT, SIGTERM, SIGHUP or
// SIGQUIT remove it. On file systems without unnamed files the temporary name exists while the file
// is written; it carries the writing process's id, so that the temporaries of a process that was
// killed outright are removed by the next save in that folder. A target that is a symbolic link is
// followed: its final target is replaced and the link stays. A replaced file keeps its permission
// bits and, where the system allows, its owner (a file system without permissions, such as FAT,
// keeps its own); hard links to it are not kept (the name gets a new file). A target that the user
// may not write is refused (kReadOnlyReason): for root, who may write anything, a file with no write
// permission bit at all. A folder that may not be written is named as the reason.
// On Windows the bytes go to a temporary name in the target's folder, are flushed, and the file then
// takes the target's place (MoveFileExW, replacing and written through), tried again for about a second while
// another program holds the target before the save gives up with that reason; the target is never
// half written. A target with the read-only attribute is refused, and so are device names ("NUL",
// "COM1.txt") and stream names ("a.txt:stream"), as targets and as files read.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    // Abandons a file not committed: the target stays as it was and nothing named is left.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    std::optional<FileError> open(const std::string& path, const WriteOptions& options = {});
    std::optional<FileError> write(std::string_view bytes);
    // The bytes written to the file since it was opened.
    std::uint64_t written() const { return m_written; }
    // Appends `length` bytes of `input` from `offset`, copied by the system without passing through
    // this process where it can. The input's error when it ends early.
    std::optional<FileError> copyFrom(InputFile& input, std::uint64_t offset, std::uint64_t length);
    // Puts the file in place of the target.
    std::optional<FileError> commit();
    // After a commit: the identity of the file now at the target, read there after the rename.
    const std::optional<FileIdentity>& committed() const { return m_committed; }

private:
    std::optional<FileError> fail(const SystemFailure& failure);
    // A failure to create the file: a folder that may not be written is named as the reason.
    std::optional<FileError> failCreating(const SystemFailure& failure);
    std::optional<FileError> failWith(FileError error);
    std::optional<FileError> checkUnchanged();
    // Gives the unnamed file its name: the target's when it is new, else a temporary one.
    std::optional<FileError> nameTemporary();
    void recordCommitted(const std::optional<FileIdentity>& written);
    void abandon();

    std::string m_path;   // as the caller named it (for messages)
    std::string m_target; // links followed
    std::string m_folder;
    std::string m_temporary; // the temporary name while it exists
    std::optional<PendingTemporaryName> m_pending;
    WriteOptions m_options;
    std::optional<FileIdentity> m_committed;
    int m_fd = -1;
    std::uint64_t m_written = 0;
    bool m_unnamed = false;
    bool m_replaces = false;
};

// Writes `bytes` as the whole new content of `path` (see AtomicFileWriter).
std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             bool syncToDisk = true);
std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             const WriteOptions& options,
                                             std::optional<FileIdentity>* committed = nullptr);

// Copies `source` byte for byte over `target` (see AtomicFileWriter); the copy gets the source's
// permission bits. The error names the file it concerns (the source when it could not be read).
std::optional<FileError> copyFileAtomically(const std::string& source, const std::string& target);

// Refuses a file that exists and that the user may not write (kReadOnlyReason), or that is no regular
// file. Nothing when it may be written or does not exist.
std::optional<FileError> checkWritable(const std::string& path);

// True when `a` and `b` name the same existing file (links followed), or, when either does not
// exist, the same path once made absolute and normal.
bool isSameFile(const std::string& a, const std::string& b);

// True when a regular file (or a link to one) exists at `path`.
bool isRegularFile(const std::string& path);

// Deletes the file `path` (a link itself, not what it names); the error says why it stays.
std::optional<FileError> removeFile(const std::string& path);

} // namespace orvane
