/*
 * Tells a file's kind from fixed byte signatures at its start, tried in turn, with Text for
 * anything that matches none. It also groups kinds for the archive reader and names them for
 * messages.
 */
#include "engine/documents/content_kind.h"

namespace orvane {

namespace {

// When head is shorter than magic, substr returns fewer bytes, so the comparison fails instead of
// reading past the end.
bool startsWith(std::string_view head, std::string_view magic) {
    return head.substr(0, magic.size()) == magic;
}

} // namespace

ContentKind sniffContent(std::string_view head) {
    using namespace std::string_view_literals;
    if (startsWith(head, "PK\x03\x04"sv) || startsWith(head, "PK\x05\x06"sv) ||
        startsWith(head, "PK\x07\x08"sv)) {
        return ContentKind::Zip;
    }
    if (startsWith(head, "%PDF-"sv)) {
        return ContentKind::Pdf;
    }
    if (startsWith(head, "\x1f\x8b\x08"sv)) {
        return ContentKind::Gzip;
    }
    // "BZh", the block size digit, then the block magic (the digits of pi), or the end-of-stream magic
    // of an empty stream: a text beginning with "BZh" is not taken for one.
    if (head.size() >= 10 && startsWith(head, "BZh"sv) && head[3] >= '1' && head[3] <= '9' &&
        (head.substr(4, 6) == "\x31\x41\x59\x26\x53\x59"sv ||
         head.substr(4, 6) == "\x17\x72\x45\x38\x50\x90"sv)) {
        return ContentKind::Bzip2;
    }
    // The literal is split so that 7 is not read as another hex digit of the \xfd escape. The sv
    // suffix keeps the zero byte in the length.
    if (startsWith(head, "\xfd"
                         "7zXZ\x00"sv)) {
        return ContentKind::Xz;
    }
    if (startsWith(head, "\x28\xb5\x2f\xfd"sv)) {
        return ContentKind::Zstd;
    }
    if (startsWith(head, "7z\xbc\xaf\x27\x1c"sv)) {
        return ContentKind::SevenZip;
    }
    if (startsWith(head, "Rar!\x1a\x07"sv)) {
        return ContentKind::Rar;
    }
    if (startsWith(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv)) {
        return ContentKind::CompoundFile;
    }
    // The ustar mark sits at offset 257, so a tar is recognised only when the head holds at least
    // 262 bytes. A shorter head falls through to Text.
    if (head.size() >= 262 && head.substr(257, 5) == "ustar"sv) {
        return ContentKind::Tar;
    }
    return ContentKind::Text;
}

// Every kind except Text, Pdf and CompoundFile counts as an archive, so a kind added to the enum
// is treated as one unless it is listed here.
bool isArchiveKind(ContentKind kind) {
    return kind != ContentKind::Text && kind != ContentKind::Pdf && kind != ContentKind::CompoundFile;
}

bool isCompressedStreamKind(ContentKind kind) {
    return kind == ContentKind::Gzip || kind == ContentKind::Bzip2 || kind == ContentKind::Xz ||
           kind == ContentKind::Zstd;
}

std::string_view contentKindName(ContentKind kind) {
    switch (kind) {
    case ContentKind::Text:
        return "text";
    case ContentKind::Zip:
        return "zip";
    case ContentKind::Tar:
        return "tar";
    case ContentKind::Gzip:
        return "gzip";
    case ContentKind::Bzip2:
        return "bzip2";
    case ContentKind::Xz:
        return "xz";
    case ContentKind::Zstd:
        return "zstd";
    case ContentKind::SevenZip:
        return "7z";
    case ContentKind::Rar:
        return "rar";
    case ContentKind::Pdf:
        return "PDF";
    case ContentKind::CompoundFile:
        return "compound document";
    }
    // Reached only for a value outside the enumerators, since the switch returns for each one.
    return "unknown";
}

} // namespace orvane
