#pragma once

#include "engine/documents/document_limits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The "text of a file" seam: turns the bytes of one source file into the texts the scanner reads,
// so that the scanner and the extraction job know nothing of formats. With every option off a file's
// text is its bytes as they stand.

struct TextOptions {
    bool documents = false; // office documents (OOXML, OpenDocument), archives (zip, tar, gz, bz2, xz), PDF
    bool decode = false;    // UTF-16, quoted-printable and base64 mail parts, HTML and percent references,
                            // written-out [at] / [dot]
};

// One text to scan: the file's own text (empty member), or the text of one member of an archive or
// document, named by its path inside the file ("mail/inbox.txt", "inner.zip/notes.txt"). One member
// may come in several pieces with the same name, each scanned on its own: an office document gives
// one piece per XML part, a PDF one per page, and a text member bigger than 8 MiB comes in pieces of
// about that size cut at line ends. A bare compressed stream (a .gz holding no archive) adds no name.
// While an archive member is decompressed whole (to be opened in turn), an empty piece comes every
// 8 MiB, so that the sink can stop a long reading.
struct TextPiece {
    std::string_view member;
    std::string_view text;
};

// Returns false to stop reading (the job was cancelled).
using TextPieceSink = std::function<bool(const TextPiece& piece)>;

enum class FileTextStatus {
    Done,    // every piece was handed to the sink
    Stopped, // the sink returned false
    Failed,  // broken, encrypted, or past the expansion limits: see `reason` and `member`
};

// A member of an archive that was not read (see FileTextReader): one that could not be read, skipped
// on request, or one nested too deep to be opened, always passed over.
struct SkippedMember {
    std::string member; // "a.zip/b.docx"
    std::string reason;
};

struct FileTextResult {
    FileTextStatus status = FileTextStatus::Done;
    std::string reason; // Failed: in plain words, e.g. "broken zip archive: truncated file",
                        // "encrypted document", "expands past 1 GiB (a zip bomb)"
    std::string member; // Failed inside an archive: the member concerned ("a.zip/b.docx"), else empty
    std::vector<SkippedMember> skipped; // with skipBrokenMembers, in archive order
    // Archives and documents nested past kMaxNestingDepth, not opened; always, in archive order.
    std::vector<SkippedMember> passedOver;
};

// Limits against zip bombs: a member or document that expands past kMaxExpandedBytes, or past
// kMaxExpansionRatio times its packed size once over kRatioFloorBytes, fails in bounded time and memory.
inline constexpr std::uint64_t kMaxExpandedBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMaxExpansionRatio = 100;
inline constexpr std::uint64_t kRatioFloorBytes = std::uint64_t{100} << 20;
// Archives inside archives (and documents inside archives) are opened to this depth; one nested
// deeper is passed over and named in the result, with kTooDeepReason.
inline constexpr int kMaxNestingDepth = 4;
inline constexpr std::string_view kTooDeepReason = "archives nested more than four deep are not opened";
static_assert(kMaxNestingDepth == 4, "kTooDeepReason names the depth in words");

// Reads the text of files, one after the other; one reader per worker thread. Buffers (and the
// document reader process) are reused across files. Nothing is ever written to disk.
class FileTextReader {
public:
    // `limits`: what reading one document may take. With `skipBrokenMembers`, a member of an archive
    // that cannot be read (broken, encrypted, a document that fails) is named in the result's skipped
    // list and the other members are read on; a zip bomb, a failure of the file itself or of its
    // reader still fails the whole file.
    explicit FileTextReader(TextOptions options, const DocumentLimits& limits = {},
                            bool skipBrokenMembers = false);
    ~FileTextReader();
    FileTextReader(const FileTextReader&) = delete;
    FileTextReader& operator=(const FileTextReader&) = delete;

    // True when the file must be read whole and passed to read(): a document or an archive. False: the
    // file is text, which the caller may stream to the scanner, through a TextDecoder with decode on.
    // `head` is the file's first bytes (up to 4 KiB, fewer for a shorter file). With documents off it
    // is always false.
    bool needsWholeFile(std::string_view head) const;

    // Hands the texts of one file, whose bytes are `bytes`, to `sink` in order (archive order, page
    // order). Recognises formats by content (magic bytes), not by name. Texts handed over are valid
    // only during the sink call. Archives nested deeper than kMaxNestingDepth are passed over and
    // named in the result's passedOver list.
    // Documents are read in a process of their own (see DocumentReaderClient): while one is read,
    // `keepGoing` is called every few milliseconds, and false from it stops the reading at once.
    FileTextResult read(std::string_view bytes, const TextPieceSink& sink,
                        const std::function<bool()>& keepGoing = {});

    // The buffers reused across files (defined with the reader).
    struct State;

private:
    TextOptions m_options;
    DocumentLimits m_limits;
    bool m_skipBrokenMembers;
    std::unique_ptr<State> m_state;
};

} // namespace orvane
