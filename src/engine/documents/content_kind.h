#pragma once

#include <string_view>

namespace orvane {

// What a file holds, told by its first bytes (its magic), never by its name.
enum class ContentKind {
    Text, // anything else: scanned as it stands
    Zip,  // zip archive, and the zip of office documents
    Tar,
    Gzip,
    Bzip2,
    Xz,
    Zstd,
    SevenZip,
    Rar,
    Pdf,
    CompoundFile, // the OLE2 container of legacy and of password-protected office documents
};

// Recognises the kind from the file's first bytes (262 are enough for every kind).
ContentKind sniffContent(std::string_view head);

// Archives and compressed streams, which libarchive opens.
bool isArchiveKind(ContentKind kind);

// A compressed stream around one member (a bare .gz), rather than an archive of named members.
bool isCompressedStreamKind(ContentKind kind);

// The kind's name in messages: "zip", "gzip", "PDF"...
std::string_view contentKindName(ContentKind kind);

} // namespace orvane
