#include "engine/documents/file_text.h"

namespace orvane {

// Plain reading: a file's text is its bytes as they stand.
struct FileTextReader::State {};

FileTextReader::FileTextReader(TextOptions options) : m_options(options), m_state(std::make_unique<State>()) {}

FileTextReader::~FileTextReader() = default;

bool FileTextReader::needsWholeFile(std::string_view /*head*/) const {
    return false;
}

FileTextResult FileTextReader::read(std::string_view bytes, const TextPieceSink& sink) {
    FileTextResult result;
    if (!sink(TextPiece{{}, bytes})) {
        result.status = FileTextStatus::Stopped;
    }
    return result;
}

} // namespace orvane
