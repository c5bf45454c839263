#pragma once

#include "engine/documents/file_text.h"

#include <functional>
#include <memory>
#include <string_view>

namespace orvane {

using SkippedMemberSink = std::function<void(const SkippedMember& skipped)>;

// Reads the texts out of one document: an archive (members in archive order, archives and documents
// inside it opened in turn to kMaxNestingDepth), an office document (the text of its parts), a PDF
// (the text of each page), a password-protected office file (refused). The texts are handed over as
// they stand; decoding is the caller's. The member names, the pieces and the stops of a long member
// are those FileTextReader::read() describes. Buffers are reused from document to document.
class DocumentWalk {
public:
    DocumentWalk();
    ~DocumentWalk();
    DocumentWalk(const DocumentWalk&) = delete;
    DocumentWalk& operator=(const DocumentWalk&) = delete;

    // With `onSkipped`, a member of an archive that cannot be read is handed to it and passed over
    // (as FileTextReader's skipBrokenMembers describes); without it, it fails the document. An archive
    // or document nested past kMaxNestingDepth is never opened: it is handed to `onTooDeep`.
    FileTextResult read(std::string_view bytes, const TextPieceSink& sink,
                        const SkippedMemberSink& onSkipped = {}, const SkippedMemberSink& onTooDeep = {});

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace orvane
