/*
 * Sends each file either straight to the sink as text or through the document reader. Content
 * sniffing happens only with documents on. Text optionally passes through the reused decoder.
 * Everything else goes to a DocumentReaderClient, which is created on the first document and kept
 * in State. With decode on, each piece from the reader is decoded before it reaches the sink.
 */
#include "engine/documents/file_text.h"

#include "engine/documents/content_kind.h"
#include "engine/documents/document_reader_client.h"
#include "engine/documents/text_decoder.h"

#include <optional>

namespace orvane {

// Reused from file to file: the decoder's buffers and, once the first document is met, the client
// of the document reader process.
struct FileTextReader::State {
    // Kept empty so that no reader client, and so no reader process, exists until a document is
    // met.
    std::optional<DocumentReaderClient> documents;
    TextDecoder decoder;
};

FileTextReader::FileTextReader(TextOptions options, const DocumentLimits& limits, bool skipBrokenMembers)
    : m_options(options), m_limits(limits), m_skipBrokenMembers(skipBrokenMembers),
      m_state(std::make_unique<State>()) {}

FileTextReader::~FileTextReader() = default;

bool FileTextReader::needsWholeFile(std::string_view head) const {
    return m_options.documents && sniffContent(head) != ContentKind::Text;
}

FileTextResult FileTextReader::read(std::string_view bytes, const TextPieceSink& sink,
                                    const std::function<bool()>& keepGoing) {
    FileTextResult result;
    const ContentKind kind = m_options.documents ? sniffContent(bytes) : ContentKind::Text;
    if (kind == ContentKind::Text) {
        const std::string_view text = m_options.decode ? m_state->decoder.decode(bytes) : bytes;
        // Plain text is one piece with an empty member name; a false return means Stopped.
        if (!sink(TextPiece{{}, text})) {
            result.status = FileTextStatus::Stopped;
        }
        return result;
    }
    if (!m_state->documents) {
        // Uses the default reader program beside the running program.
        m_state->documents.emplace(m_limits);
    }
    if (!m_options.decode) {
        return m_state->documents->read(bytes, kind, m_skipBrokenMembers, sink, keepGoing);
    }
    return m_state->documents->read(
        bytes, kind, m_skipBrokenMembers,
        [this, &sink](const TextPiece& piece) {
            // The decoded text is handed on within the same sink call.
            return sink(TextPiece{piece.member, m_state->decoder.decode(piece.text)});
        },
        keepGoing);
}

} // namespace orvane
