#pragma once

#include "document_reader/archive_reader.h"
#include "engine/documents/content_kind.h"

#include <string>
#include <string_view>

struct archive;
struct archive_entry;

namespace orvane {

// An archive held in memory, read with libarchive (every format and filter it knows). With `wholeStream`,
// a compressed stream is read as the one file it was made of, never as a tar or cpio archive.
class LibarchiveReader final : public ArchiveReader {
public:
    LibarchiveReader(std::string_view bytes, ContentKind kind, bool wholeStream = false);
    ~LibarchiveReader() override;
    LibarchiveReader(const LibarchiveReader&) = delete;
    LibarchiveReader& operator=(const LibarchiveReader&) = delete;

    Step next() override;
    std::string_view name() const override { return m_name; }
    bool encrypted() const override;
    Block readBlock(std::string_view& block, ExpansionGuard& guard) override;
    bool read(std::string& out, ExpansionGuard& guard) override;
    const std::string& reason() const override { return m_reason; }

private:
    void fail(std::string_view what);

    archive* m_archive = nullptr;
    archive_entry* m_entry = nullptr;
    ContentKind m_kind;
    bool m_stream;
    bool m_openFailed = false;
    std::string m_name;
    std::string m_reason;
};

} // namespace orvane
