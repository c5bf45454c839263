// The text of a file on any bytes: the first byte chooses the options, the rest is the file. Whatever
// the bytes (broken archives, documents and PDF files, half-encoded text), reading ends with a status
// and, when it failed, a reason, and names members relative to the file; a file that is no document or
// archive is its own one text; the decoders never grow a text (but for the line end after a base64
// body) and leave a text without their trigger characters alone, and text cut in two decodes as the
// whole. Documents are read here, in this process, by what the document reader program runs, so that
// their parsing is fuzzed with coverage.
#include "fuzz_support.h"

#include "document_reader/document_walk.h"
#include "engine/documents/content_kind.h"
#include "engine/documents/file_text.h"
#include "engine/documents/text_decoder.h"
#include "engine/documents/web_references.h"
#include "engine/documents/written_at_dot.h"

#include <string>

namespace {

using namespace orvane;
using namespace orvane::fuzz;

void checkDecoder(std::string_view what, bool (*decoder)(std::string_view, std::string&),
                  std::string_view text, std::string_view triggers) {
    std::string out;
    const bool changed = decoder(text, out);
    if (text.find_first_of(triggers) == std::string_view::npos) {
        expectTrue(std::string(what) + ": nothing to decode without " + std::string(triggers), !changed);
    }
    if (changed) {
        expectTrue(std::string(what) + ": never longer", out.size() <= text.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t choice = input.byte();
    const std::string_view bytes = input.rest();
    const bool documents = (choice & 1) != 0 && sniffContent(bytes) != ContentKind::Text;

    std::size_t pieces = 0;
    std::string first;
    const TextPieceSink sink = [&](const TextPiece& piece) {
        if (pieces++ == 0) {
            first = piece.text;
        }
        expectTrue("a member name is relative", !piece.member.starts_with("/"));
        return true;
    };
    FileTextResult result;
    if (documents) {
        DocumentWalk walk;
        result = walk.read(bytes, sink);
    } else {
        FileTextReader reader(TextOptions{.documents = false, .decode = (choice & 2) != 0});
        result = reader.read(bytes, sink);
    }
    expectTrue("read to the end or failed", result.status != FileTextStatus::Stopped);
    if (result.status == FileTextStatus::Failed) {
        expectTrue("a failure has a reason", !result.reason.empty());
        expectTrue("a failed member is relative", !result.member.starts_with("/"));
    }
    if (!documents && (choice & 2) == 0) {
        expectEqual("plain bytes are their own one text", std::to_string(1), std::to_string(pieces));
        expectEqual("plain bytes are the text", bytes, first);
    }

    // Text that comes in two pieces, cut where the last byte says, decodes as the whole.
    TextDecoder decoder;
    const std::string whole(decoder.decode(bytes));
    const std::size_t cut =
        bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back()) * 257u % (bytes.size() + 1);
    std::string inPieces;
    decoder.start();
    decoder.feed(bytes.substr(0, cut), inPieces);
    decoder.feed(bytes.substr(cut), inPieces);
    decoder.finish(inPieces);
    expectEqual("pieces decode as the whole", whole, inPieces);

    checkDecoder("web references", decodeWebReferences, bytes, "&%");
    checkDecoder("written-out at and dot", decodeWrittenAtDot, bytes, "[({");
    return 0;
}
