// A build without libarchive (a Windows build made without it): every archive and office document
// fails with the reader this build lacks. The engine names such documents itself before they get
// here; this only keeps the reader program whole.
#include "document_reader/libarchive_reader.h"

namespace orvane {

LibarchiveReader::LibarchiveReader(std::string_view /*bytes*/, ContentKind kind, bool wholeStream)
    : m_kind(kind), m_stream(wholeStream), m_openFailed(true),
      m_reason("this build of Orvane has no archive reader") {}

LibarchiveReader::~LibarchiveReader() = default;

ArchiveReader::Step LibarchiveReader::next() {
    return Step::Failed;
}

bool LibarchiveReader::encrypted() const {
    return false;
}

ArchiveReader::Block LibarchiveReader::readBlock(std::string_view& /*block*/, ExpansionGuard& /*guard*/) {
    return Block::Failed;
}

bool LibarchiveReader::read(std::string& /*out*/, ExpansionGuard& /*guard*/) {
    return false;
}

void LibarchiveReader::fail(std::string_view /*what*/) {}

} // namespace orvane
