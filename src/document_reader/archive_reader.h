#pragma once

#include "engine/documents/expansion_guard.h"

#include <string>
#include <string_view>

namespace orvane {

// Reads the members of an archive held in memory, in archive order (every format and filter
// libarchive knows; a bare compressed stream reads as one member). Nothing is written to disk.
class ArchiveReader {
public:
    enum class Step { Member, End, Failed };
    enum class Block { Data, End, Failed };

    virtual ~ArchiveReader() = default;
    // Moves to the next regular file; folders, links and other entries are passed over.
    virtual Step next() = 0;
    // The member's path inside the archive, always relative (a leading "/" is dropped); empty for the
    // one member of a bare compressed stream.
    virtual std::string_view name() const = 0;
    virtual bool encrypted() const = 0;
    // The member's next block of bytes, counted by `guard`. Failed when the data is broken, encrypted
    // or past the guard's limits: see reason(). Holes of sparse files are left out (they hold no text).
    virtual Block readBlock(std::string_view& block, ExpansionGuard& guard) = 0;
    // Reads the member's bytes whole into `out` (replacing what it held).
    virtual bool read(std::string& out, ExpansionGuard& guard) = 0;
    // Failed: in plain words, e.g. "broken zip archive: truncated ZIP file data".
    virtual const std::string& reason() const = 0;
};

} // namespace orvane
