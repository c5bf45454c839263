#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// What the engine and the document reader program (orvane-document-reader) say to each other over
// their one channel. The engine sends a document as a request: its length (8 bytes, little endian),
// the request's flags (1 byte), then its bytes. The reader answers each request with frames: a kind (1 byte),
// the length of a member name (4 bytes), the length of a text (8 bytes), then the name and the text. Once
// started it says Hello first, with kReaderVersion as the text, so that a reader program of another build is
// refused instead of misread.

enum class FrameKind : std::uint8_t {
    Hello = 'H',   // text: kReaderVersion
    Piece = 'P',   // one text of the document: the member it comes from, and the text
    Failed = 'F',  // the document cannot be read: the member concerned, and the reason; the request ends
    Skipped = 'S', // a member could not be read and was passed over: the member, and the reason
    TooDeep = 'N', // a member nested too deep to be opened was passed over: the member, and the reason
    Done = 'D',    // every text was sent; the request ends
};

inline constexpr std::string_view kReaderVersion = "orvane-document-reader 3";
inline constexpr std::size_t kRequestHeaderSize = 9;
// Request flags: pass over the members of an archive that cannot be read (Skipped frames).
inline constexpr std::uint8_t kSkipBrokenMembers = 1;
inline constexpr std::size_t kFrameHeaderSize = 13;
// The reader's exit status when it ran out of memory.
inline constexpr int kReaderOutOfMemoryStatus = 3;

struct FrameHeader {
    FrameKind kind = FrameKind::Done;
    std::uint32_t memberSize = 0;
    std::uint64_t textSize = 0;
};

struct RequestHeader {
    std::uint64_t documentSize = 0;
    std::uint8_t flags = 0;
};

void appendRequestHeader(std::string& out, const RequestHeader& request);
RequestHeader parseRequestHeader(const char* header);

void appendFrameHeader(std::string& out, FrameKind kind, std::size_t memberSize, std::size_t textSize);
// False when the bytes are no frame header (an unknown kind).
bool parseFrameHeader(const char* header, FrameHeader& frame);

} // namespace orvane
