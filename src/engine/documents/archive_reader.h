#pragma once

#include "engine/documents/content_kind.h"
#include "engine/documents/expansion_guard.h"

#include <string>
#include <string_view>

struct archive;
struct archive_entry;

namespace orvane {

// Reads the members of an archive held in memory, in archive order, with libarchive (every format
// and filter it knows; a bare compressed stream reads as one member). Nothing is written to disk.
class ArchiveReader {
public:
    enum class Step { Member, End, Failed };

    ArchiveReader(std::string_view bytes, ContentKind kind);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Moves to the next regular file; folders, links and other entries are passed over.
    Step next();
    // The member's path inside the archive; empty for the one member of a bare compressed stream.
    std::string_view name() const { return m_name; }
    bool encrypted() const;

    enum class Block { Data, End, Failed };
    // The member's next block of bytes, counted by `guard`. Failed when the data is broken, encrypted
    // or past the guard's limits: see reason(). Holes of sparse files are left out (they hold no text).
    Block readBlock(std::string_view& block, ExpansionGuard& guard);

    // Reads the member's bytes whole into `out` (replacing what it held).
    bool read(std::string& out, ExpansionGuard& guard);

    // Failed: in plain words, e.g. "broken zip archive: truncated ZIP file data".
    const std::string& reason() const { return m_reason; }

private:
    void fail(std::string_view what);

    archive* m_archive = nullptr;
    archive_entry* m_entry = nullptr;
    ContentKind m_kind;
    bool m_stream;
    std::string m_name;
    std::string m_reason;
};

} // namespace orvane
