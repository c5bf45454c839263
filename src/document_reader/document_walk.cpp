#include "document_reader/document_walk.h"

#include "document_reader/libarchive_reader.h"
#include "document_reader/poppler_pages.h"
#include "engine/documents/content_kind.h"
#include "engine/documents/expansion_guard.h"
#include "engine/documents/office_document.h"
#include "engine/documents/xml_text.h"

#include <array>
#include <vector>

namespace orvane {

// Buffers reused from document to document: one for the members of the containers at each nesting
// depth, one each for the text of an office part and of a PDF page.
struct DocumentWalk::State {
    std::array<std::string, kMaxNestingDepth> memberBytes;
    std::string partText;
    std::string pageText;
    std::vector<std::string> memberNames;
    ExpansionGuard guard;
};

namespace {

// Bytes of a member looked at to tell its kind (the tar magic lies at 257).
constexpr std::size_t kSniffBytes = 4096;
// Text members are handed over in pieces of about this size.
constexpr std::size_t kMemberPieceBytes = std::size_t{8} << 20;

std::string joinMember(std::string_view container, std::string_view member) {
    if (container.empty()) {
        return std::string(member);
    }
    if (member.empty()) {
        return std::string(container);
    }
    std::string joined;
    joined.reserve(container.size() + 1 + member.size());
    joined.append(container).append("/").append(member);
    return joined;
}

// One file's reading: walks into archives and documents, hands texts to the sink.
class FileWalk {
public:
    FileWalk(DocumentWalk::State& state, const TextPieceSink& sink, const SkippedMemberSink& onSkipped,
             const SkippedMemberSink& onTooDeep, FileTextResult& result)
        : m_state(state), m_sink(sink), m_onSkipped(onSkipped), m_onTooDeep(onTooDeep), m_result(result) {}

    // Reads one file or member named `name` (empty for the file itself) found inside `depth`
    // containers. False when reading ends here: stopped or failed, as said in the result.
    bool item(std::string_view name, std::string_view bytes, int depth) {
        const ContentKind kind = sniffContent(bytes);
        if (kind == ContentKind::Pdf) {
            return pdf(name, bytes);
        }
        if (kind == ContentKind::CompoundFile && isEncryptedCompoundFile(bytes)) {
            return fail(name, "encrypted office document");
        }
        if (isArchiveKind(kind)) {
            if (depth >= kMaxNestingDepth) {
                if (m_onTooDeep) {
                    m_onTooDeep(SkippedMember{std::string(name), std::string(kTooDeepReason)});
                }
                return true;
            }
            m_state.guard.enter(bytes.size());
            const bool goOn =
                kind == ContentKind::Zip ? zip(name, bytes, depth) : archive(name, bytes, kind, depth);
            m_state.guard.leave();
            return goOn;
        }
        return emit(name, bytes);
    }

private:
    bool emit(std::string_view name, std::string_view text) {
        if (!m_sink(TextPiece{name, text})) {
            m_result.status = FileTextStatus::Stopped;
            return false;
        }
        return true;
    }

    bool fail(std::string_view member, std::string reason) {
        m_result.status = FileTextStatus::Failed;
        m_result.member = std::string(member);
        m_result.reason = std::move(reason);
        return false;
    }

    // Walks the members of an archive in order, handing each to `onMember` with the member buffer of
    // this depth; stops at the archive's first failure or when `onMember` says false.
    template <typename OnMember>
    bool forEachMember(std::string_view name, std::string_view bytes, ContentKind kind, int depth,
                       OnMember onMember, bool wholeStream = false) {
        const std::unique_ptr<ArchiveReader> reader =
            std::make_unique<LibarchiveReader>(bytes, kind, wholeStream);
        std::string& data = m_state.memberBytes[static_cast<std::size_t>(depth)];
        while (true) {
            switch (reader->next()) {
            case ArchiveReader::Step::End:
                return true;
            case ArchiveReader::Step::Failed:
                return fail(name, reader->reason());
            case ArchiveReader::Step::Member:
                break;
            }
            if (!onMember(*reader, data)) {
                return false;
            }
        }
    }

    bool archive(std::string_view name, std::string_view bytes, ContentKind kind, int depth,
                 bool wholeStream = false) {
        bool anyMember = false;
        const bool read = forEachMember(
            name, bytes, kind, depth,
            [&](ArchiveReader& reader, std::string& data) {
                anyMember = true;
                return readMember(reader, joinMember(name, reader.name()), data, depth) || skipFailedMember();
            },
            wholeStream);
        // Compressed text that begins with zero bytes passes for a tar archive that is empty (a zero
        // block ends one) or broken: with no member found, the stream is read as the text it holds.
        if (anyMember || wholeStream || !isCompressedStreamKind(kind) ||
            (!read && m_result.status != FileTextStatus::Failed)) {
            return read;
        }
        m_result = FileTextResult{};
        return archive(name, bytes, kind, depth, true);
    }

    // When broken members are skipped: the member that just failed (or the deepest one inside it) is
    // named and passed over, and the archive's next member read. Not past a zip bomb limit: that
    // holds for everything around the member too.
    bool skipFailedMember() {
        if (!m_onSkipped || m_result.status != FileTextStatus::Failed || m_state.guard.passed()) {
            return false;
        }
        m_onSkipped(SkippedMember{std::move(m_result.member), std::move(m_result.reason)});
        m_result = FileTextResult{};
        return true;
    }

    // One member of an archive. A member that is itself a document, an archive or a PDF is read whole
    // (within the expansion limits) and opened in turn; any other member is text, handed over in
    // pieces of about kMemberPieceBytes cut at line ends, so that a big or endless text member never
    // needs more memory than that.
    bool readMember(ArchiveReader& reader, const std::string& member, std::string& data, int depth) {
        data.clear();
        bool text = false;
        std::size_t heldMark = kMemberPieceBytes;
        while (true) {
            std::string_view block;
            const ArchiveReader::Block step = reader.readBlock(block, m_state.guard);
            if (step == ArchiveReader::Block::Failed) {
                return fail(member, reader.reason());
            }
            if (step == ArchiveReader::Block::End) {
                break;
            }
            data.append(block);
            if (!text && data.size() >= kSniffBytes) {
                text = sniffContent(data) == ContentKind::Text;
            }
            // A container member held whole gives the caller a chance to stop now and then.
            if (!text && data.size() - block.size() < heldMark && data.size() >= heldMark) {
                heldMark += kMemberPieceBytes;
                if (!emit(member, {})) {
                    return false;
                }
            }
            if (text && data.size() >= kMemberPieceBytes) {
                const std::size_t lineEnd = data.rfind('\n');
                const std::size_t cut = lineEnd == std::string::npos ? data.size() : lineEnd + 1;
                if (!emit(member, std::string_view(data).substr(0, cut))) {
                    return false;
                }
                data.erase(0, cut);
            }
        }
        return text ? emit(member, data) : item(member, data, depth + 1);
    }

    // A zip is an office document or an archive of files, told by the names of its members.
    bool zip(std::string_view name, std::string_view bytes, int depth) {
        std::vector<std::string>& names = m_state.memberNames;
        names.clear();
        bool encryptedManifest = false;
        {
            const std::unique_ptr<ArchiveReader> reader =
                std::make_unique<LibarchiveReader>(bytes, ContentKind::Zip);
            ArchiveReader::Step step;
            while ((step = reader->next()) == ArchiveReader::Step::Member) {
                names.emplace_back(reader->name());
                // A password-protected OpenDocument says so in its manifest (its parts are ciphered).
                if (reader->name() == "META-INF/manifest.xml") {
                    if (!reader->read(m_state.partText, m_state.guard)) {
                        return fail(name, reader->reason());
                    }
                    encryptedManifest = isEncryptedOpenDocumentManifest(m_state.partText);
                }
            }
            if (step == ArchiveReader::Step::Failed) {
                return fail(name, reader->reason());
            }
        }
        const OfficeFormat format = officeFormatOf(names);
        if (format == OfficeFormat::None) {
            return archive(name, bytes, ContentKind::Zip, depth);
        }
        if (format == OfficeFormat::OpenDocument && encryptedManifest) {
            return fail(name, "encrypted office document");
        }
        return forEachMember(name, bytes, ContentKind::Zip, depth,
                             [&](ArchiveReader& reader, std::string& data) {
                                 if (!isOfficeTextPart(format, reader.name())) {
                                     return true;
                                 }
                                 if (!reader.read(data, m_state.guard)) {
                                     return fail(name, reader.reason());
                                 }
                                 m_state.partText.clear();
                                 appendXmlText(m_state.partText, data);
                                 return emit(name, m_state.partText);
                             });
    }

    bool pdf(std::string_view name, std::string_view bytes) {
        std::string reason;
        const PdfReadStatus status = readPdfPagesWithPoppler(
            bytes, m_state.pageText, [this, name](std::string_view page) { return emit(name, page); },
            reason);
        if (status == PdfReadStatus::Failed) {
            return fail(name, reason);
        }
        return status == PdfReadStatus::Done;
    }

    DocumentWalk::State& m_state;
    const TextPieceSink& m_sink;
    const SkippedMemberSink& m_onSkipped;
    const SkippedMemberSink& m_onTooDeep;
    FileTextResult& m_result;
};

} // namespace

DocumentWalk::DocumentWalk() : m_state(std::make_unique<State>()) {}

DocumentWalk::~DocumentWalk() = default;

FileTextResult DocumentWalk::read(std::string_view bytes, const TextPieceSink& sink,
                                  const SkippedMemberSink& onSkipped, const SkippedMemberSink& onTooDeep) {
    FileTextResult result;
    m_state->guard.clear();
    FileWalk walk(*m_state, sink, onSkipped, onTooDeep, result);
    walk.item({}, bytes, 0);
    return result;
}

} // namespace orvane
