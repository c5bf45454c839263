/*
 * Writes and reads the fixed-size headers of the reader channel. A request header is 9 bytes: an
 * 8-byte size and a flags byte. A frame header is 13 bytes: a kind byte, a 4-byte member-name
 * length and an 8-byte text length. All numbers are little endian.
 */
#include "engine/documents/reader_frames.h"

namespace orvane {

namespace {

// Least significant byte first; bits beyond `bytes` are lost, e.g. 0x0102 in 4 bytes is 02 01 00
// 00.
void appendNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint64_t parseNumber(const char* bytes, int count) {
    std::uint64_t value = 0;
    // Starts at the last, most significant byte, reversing appendNumber.
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

} // namespace

void appendRequestHeader(std::string& out, const RequestHeader& request) {
    appendNumber(out, request.documentSize, 8);
    out.push_back(static_cast<char>(request.flags));
}

// `header` must hold at least kRequestHeaderSize bytes.
RequestHeader parseRequestHeader(const char* header) {
    return RequestHeader{parseNumber(header, 8), static_cast<std::uint8_t>(header[8])};
}

void appendFrameHeader(std::string& out, FrameKind kind, std::size_t memberSize, std::size_t textSize) {
    out.push_back(static_cast<char>(kind));
    // A member-name length of 4 GiB or more is cut to its low 32 bits.
    appendNumber(out, memberSize, 4);
    appendNumber(out, textSize, 8);
}

bool parseFrameHeader(const char* header, FrameHeader& frame) {
    const auto kind = static_cast<FrameKind>(header[0]);
    // Only the kinds FrameKind lists are accepted; on any other, `frame` is left unchanged.
    if (kind != FrameKind::Hello && kind != FrameKind::Piece && kind != FrameKind::Failed &&
        kind != FrameKind::Skipped && kind != FrameKind::TooDeep && kind != FrameKind::Done) {
        return false;
    }
    frame.kind = kind;
    frame.memberSize = static_cast<std::uint32_t>(parseNumber(header + 1, 4));
    frame.textSize = parseNumber(header + 5, 8);
    return true;
}

} // namespace orvane
