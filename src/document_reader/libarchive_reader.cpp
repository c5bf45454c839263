#include "document_reader/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>

namespace orvane {

LibarchiveReader::LibarchiveReader(std::string_view bytes, ContentKind kind, bool wholeStream)
    : m_archive(archive_read_new()), m_kind(kind), m_stream(isCompressedStreamKind(kind)) {
    archive_read_support_filter_all(m_archive);
    if (m_stream && wholeStream) {
        archive_read_support_format_raw(m_archive);
    } else if (m_stream) {
        // A compressed stream holds a tar (or cpio) archive, or else the one file it was made of, read
        // as it stands: the other formats would take ordinary text for an archive (a listing format
        // reads a JSON or a changelog as a list of file names). A zip or any archive inside is opened
        // in turn as that member.
        archive_read_support_format_tar(m_archive);
        archive_read_support_format_gnutar(m_archive);
        archive_read_support_format_cpio(m_archive);
        archive_read_support_format_raw(m_archive);
    } else {
        archive_read_support_format_all(m_archive);
    }
    if (archive_read_open_memory(m_archive, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        fail("broken");
        m_openFailed = true;
    }
}

LibarchiveReader::~LibarchiveReader() {
    archive_read_free(m_archive);
}

void LibarchiveReader::fail(std::string_view what) {
    if (!m_reason.empty()) {
        return;
    }
    m_reason = std::string(what) + " " + std::string(contentKindName(m_kind)) + " archive";
    const char* detail = archive_error_string(m_archive);
    if (detail != nullptr && *detail != '\0') {
        m_reason += ": ";
        m_reason += detail;
    }
}

ArchiveReader::Step LibarchiveReader::next() {
    if (m_openFailed) {
        return Step::Failed;
    }
    // A member that could not be read leaves the archive readable: its next header says.
    m_reason.clear();
    while (true) {
        const int status = archive_read_next_header(m_archive, &m_entry);
        if (status == ARCHIVE_EOF) {
            return Step::End;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            fail("broken");
            return Step::Failed;
        }
        if (archive_entry_filetype(m_entry) != AE_IFREG) {
            continue;
        }
        // A bare stream's one member has no name of its own ("data").
        const bool rawMember = m_stream && archive_format(m_archive) == ARCHIVE_FORMAT_RAW;
        const char* path = archive_entry_pathname(m_entry);
        m_name = rawMember || path == nullptr ? std::string() : std::string(path);
        // Member names are shown inside the file they come from: "/etc/x" is "etc/x" there.
        m_name.erase(0, m_name.find_first_not_of('/'));
        return Step::Member;
    }
}

bool LibarchiveReader::encrypted() const {
    return m_entry != nullptr && archive_entry_is_encrypted(m_entry);
}

ArchiveReader::Block LibarchiveReader::readBlock(std::string_view& block, ExpansionGuard& guard) {
    if (encrypted()) {
        m_reason = "encrypted " + std::string(contentKindName(m_kind)) + " archive";
        return Block::Failed;
    }
    const void* data = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(m_archive, &data, &size, &offset);
    if (status == ARCHIVE_EOF) {
        return Block::End;
    }
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        fail("broken");
        return Block::Failed;
    }
    if (!guard.add(size, m_reason)) {
        return Block::Failed;
    }
    block = std::string_view(static_cast<const char*>(data), size);
    return Block::Data;
}

bool LibarchiveReader::read(std::string& out, ExpansionGuard& guard) {
    out.clear();
    while (true) {
        std::string_view block;
        switch (readBlock(block, guard)) {
        case Block::End:
            return true;
        case Block::Failed:
            return false;
        case Block::Data:
            out.append(block);
            break;
        }
    }
}

} // namespace orvane
