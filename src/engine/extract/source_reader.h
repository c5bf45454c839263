#pragma once

#include "engine/common/file_io.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// Reads source files whole, one after the other. Ordinary files go through one buffer that is reused
// across files and grows only for a bigger file; very large files are mapped read-only instead.
// A text stays valid until the next read() or the reader's end.
class SourceReader {
public:
    enum class Status {
        Read,
        Locked,     // the system says the file is busy (open elsewhere with a lock)
        OpenFailed, // missing, not a regular file, no permission...
        ReadFailed, // opened, but reading failed
    };

    struct Result {
        Status status = Status::Read;
        std::string_view text;
        FileError error; // path and reason unless Read
    };

    // Files from this size on are mapped rather than read.
    static constexpr std::size_t kMapThreshold = std::size_t{64} << 20;

    SourceReader() = default;
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    Result read(const std::string& path);

private:
    void unmap();
    bool grow(std::size_t size);

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
};

} // namespace orvane
