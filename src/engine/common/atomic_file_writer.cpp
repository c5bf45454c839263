// Saving a file whole or not at all, over the platform's calls (platform/os_calls.h): what is checked
// before the write and again before the rename, how the temporary file is named, when a replacement is
// tried again, and which identity the saved file is remembered by.
#include "engine/common/file_io.h"

#include "engine/common/path_text.h"
#include "engine/common/temporary_names.h"
#include "engine/platform/file_system.h"
#include "engine/platform/os_calls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace orvane {

namespace {

// A fresh temporary name is tried this many times before the save gives up (each is random; a clash
// means another writer picked the same one).
constexpr int kNameAttempts = 100;

// Another program (an editor, a virus scanner, an indexer) may hold the target for a moment on
// Windows: the replacement is tried again this many times, this far apart, before the save gives up.
constexpr int kReplaceAttempts = 10;
constexpr auto kReplacePause = std::chrono::milliseconds(100);

FileError errorFor(const std::string& path, const SystemFailure& failure) {
    return FileError{path, failure.reason};
}

FileError notOpen(const std::string& path) {
    return FileError{path, std::strerror(EBADF)};
}

// Refuses a target that is a folder, no regular file, or read-only; `existing` is what is there to be
// replaced, none when nothing is (also when its folder is missing: the write then says so).
std::optional<FileError> checkExisting(const std::string& path, const std::string& target,
                                       std::optional<os::ExistingFile>& existing) {
    SystemFailure failure;
    existing = os::inspectTarget(target, failure);
    if (!existing) {
        return failure.cause == FailureCause::NoSuchFile ? std::nullopt
                                                         : std::optional<FileError>(errorFor(path, failure));
    }
    if (existing->kind == FileKind::Folder) {
        return FileError{path, std::strerror(EISDIR)};
    }
    if (existing->kind != FileKind::Regular) {
        return FileError{path, std::string(kNotRegularReason)};
    }
    if (existing->readOnly) {
        return FileError{path, std::string(kReadOnlyReason)};
    }
    return std::nullopt;
}

// Puts `temporary` in the place of `target`, waiting out another program that holds the target.
bool replaceWaiting(const std::string& temporary, const std::string& target, SystemFailure& failure) {
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kReplacePause);
        }
        if (os::replaceOver(temporary, target, failure)) {
            return true;
        }
        if (failure.cause != FailureCause::HeldByAnother) {
            return false;
        }
    }
    return false;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

void AtomicFileWriter::abandon() {
    if (m_fd >= 0) {
        closeFile(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        SystemFailure ignored;
        os::removeNamed(m_temporary, ignored);
        m_temporary.clear();
    }
    m_pending.reset();
}

std::optional<FileError> AtomicFileWriter::fail(const SystemFailure& failure) {
    abandon();
    return errorFor(m_path, failure);
}

std::optional<FileError> AtomicFileWriter::failCreating(const SystemFailure& failure) {
    if (failure.cause != FailureCause::FolderRefused) {
        return fail(failure);
    }
    // The folder, not the file, is what the user must change.
    return failWith(FileError{m_path, "the folder " + m_folder + " cannot be written: " + failure.reason});
}

std::optional<FileError> AtomicFileWriter::failWith(FileError error) {
    abandon();
    return error;
}

std::optional<FileError> AtomicFileWriter::checkUnchanged() {
    if (m_options.unchangedFrom && fileIdentityOf(m_target) != m_options.unchangedFrom) {
        return failWith(FileError{m_path, kChangedSinceLoadedReason});
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::open(const std::string& path, const WriteOptions& options) {
    abandon();
    m_written = 0;
    m_committed.reset();
    m_path = path;
    m_options = options;
    SystemFailure failure;
    if (!os::resolveTarget(path, m_target, failure)) {
        return errorFor(path, failure);
    }
    std::optional<os::ExistingFile> old;
    if (auto error = checkExisting(path, m_target, old)) {
        return error;
    }
    m_replaces = old.has_value();
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    m_folder = folderOf(m_target);
    if (options.syncToDisk) {
        removeStaleTemporaries(m_folder);
    }
    m_fd = os::createUnnamedIn(m_folder, failure);
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        if (failure.cause != FailureCause::Unsupported) {
            return failCreating(failure);
        }
        // No unnamed files here: a hidden temporary name, watched until it is renamed.
        for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
            m_temporary = temporaryNameIn(m_folder);
            m_pending.emplace(m_temporary);
            m_fd = os::createExclusive(m_temporary, failure);
            if (m_fd < 0 && failure.cause != FailureCause::NameTaken) {
                m_temporary.clear();
                return failCreating(failure);
            }
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return fail(failure);
        }
    }
    if (old) {
        // The owner first: a change of owner clears the set-id bits that the mode then restores.
        os::giveOwner(m_fd, *old);
        if (!options.mode && !os::givePermissions(m_fd, old->mode, failure)) {
            return fail(failure);
        }
    }
    if (options.mode && !os::givePermissions(m_fd, *options.mode, failure)) {
        return fail(failure);
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::write(std::string_view bytes) {
    if (m_fd < 0) {
        return notOpen(m_path);
    }
    SystemFailure failure;
    if (!os::writeAll(m_fd, bytes, failure)) {
        return fail(failure);
    }
    if (m_options.syncToDisk && !bytes.empty()) {
        os::startWriteBack(m_fd, m_written, bytes.size());
    }
    m_written += bytes.size();
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::copyFrom(InputFile& input, std::uint64_t offset,
                                                    std::uint64_t length) {
    if (m_fd < 0) {
        return notOpen(m_path);
    }
    if (offset + length > input.m_size) {
        return FileError{input.m_path, std::string(kChangedSizeReason)};
    }
    std::string buffer; // empty while the system copies
    while (length > 0) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 30));
        SystemFailure failure;
        std::int64_t copied = -1;
        if (buffer.empty()) {
            copied = os::copyBySystem(input.m_fd, offset, m_fd, step, failure);
            if (copied < 0 && failure.cause != FailureCause::Unsupported) {
                return fail(failure);
            }
            if (copied < 0) {
                // No copy by the system here: through a buffer.
                buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kReadChunk)));
            }
        }
        if (!buffer.empty()) {
            copied = readSomeAt(input.m_fd, buffer.data(), std::min(step, buffer.size()), offset, failure);
            if (copied < 0) {
                abandon();
                return FileError{input.m_path, failure.reason};
            }
            if (!os::writeAll(m_fd, std::string_view(buffer.data(), static_cast<std::size_t>(copied)),
                              failure)) {
                return fail(failure);
            }
        }
        if (copied == 0) {
            abandon();
            return FileError{input.m_path, std::string(kChangedSizeReason)};
        }
        offset += static_cast<std::uint64_t>(copied);
        length -= static_cast<std::uint64_t>(copied);
        m_written += static_cast<std::uint64_t>(copied);
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::nameTemporary() {
    SystemFailure failure;
    if (!m_replaces) {
        // A new file takes its name in one step.
        if (os::nameUnnamed(m_fd, m_target, failure)) {
            m_unnamed = false;
            return std::nullopt;
        }
        if (failure.cause != FailureCause::NameTaken) {
            return failCreating(failure);
        }
    }
    // A file replaced needs a name to rename from.
    for (int attempt = 0; attempt < kNameAttempts && m_temporary.empty(); ++attempt) {
        std::string name = temporaryNameIn(m_folder);
        m_pending.emplace(name);
        if (os::nameUnnamed(m_fd, name, failure)) {
            m_temporary = std::move(name);
        } else if (failure.cause == FailureCause::NameTaken) {
            m_pending.reset(); // someone else's file
        } else {
            return fail(failure);
        }
    }
    return m_temporary.empty() ? fail(failure) : std::nullopt;
}

void AtomicFileWriter::recordCommitted(const std::optional<FileIdentity>& written) {
    // Read at the target once the file is there, so that it holds what the system set at the close
    // and the rename, on every platform; unless the target names another file already (another
    // program replaced it in that moment): then the file as written, which matches nothing there.
    const std::optional<FileIdentity> now = fileIdentityOf(m_target);
    const bool ours = now && (!written || (now->device == written->device && now->inode == written->inode));
    m_committed = ours ? now : written;
}

std::optional<FileError> AtomicFileWriter::commit() {
    if (m_fd < 0) {
        return notOpen(m_path);
    }
    SystemFailure failure;
    if (m_options.syncToDisk && !os::flushToDisk(m_fd, failure)) {
        return fail(failure);
    }
    const std::optional<FileIdentity> written = fileIdentityOfOpen(m_fd);
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    if (m_unnamed) {
        if (auto error = nameTemporary()) {
            return error;
        }
    }
    const int fd = std::exchange(m_fd, -1);
    if (!os::closeWritten(fd, failure)) {
        return fail(failure);
    }
    if (!m_unnamed && m_temporary.empty()) {
        // The new file took the target's name when it was named.
        if (m_options.syncToDisk) {
            os::flushFolder(m_folder);
        }
        recordCommitted(written);
        return std::nullopt;
    }
    // The last look before the rename: a writer that does not lock (another program) may have
    // replaced the target since.
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    if (!replaceWaiting(m_temporary, m_target, failure)) {
        return fail(failure);
    }
    m_temporary.clear();
    m_pending.reset();
    if (m_options.syncToDisk) {
        os::flushFolder(m_folder);
    }
    recordCommitted(written);
    return std::nullopt;
}

std::optional<FileError> checkWritable(const std::string& path) {
    std::string target;
    SystemFailure failure;
    if (!os::resolveTarget(path, target, failure)) {
        return errorFor(path, failure);
    }
    std::optional<os::ExistingFile> existing;
    return checkExisting(path, target, existing);
}

} // namespace orvane
