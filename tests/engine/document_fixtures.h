#pragma once

// Builds archives and office documents in memory for the tests of reading inside files, with
// libarchive's write API.

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::test {

struct Member {
    std::string name;
    std::string bytes;
};

enum class Packing { Zip, StoredZip, Tar, TarGz, Gz, Bz2, Xz, EncryptedZip };

namespace detail {

inline la_ssize_t appendToString(archive*, void* target, const void* buffer, size_t length) {
    static_cast<std::string*>(target)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

} // namespace detail

// The members packed as asked. A member's bytes may also be produced by `fill`, called with a writer
// for members too big to hold (the zip-bomb test).
inline std::string pack(Packing packing, const std::vector<Member>& members,
                        const std::function<void(archive*)>& fill = {}, std::string_view fillName = {}) {
    archive* a = archive_write_new();
    switch (packing) {
    case Packing::Zip:
    case Packing::EncryptedZip:
        archive_write_set_format_zip(a);
        archive_write_set_options(a, "zip:compression-level=1");
        break;
    case Packing::StoredZip:
        archive_write_set_format_zip(a);
        archive_write_set_options(a, "zip:compression=store");
        break;
    case Packing::Tar:
        archive_write_set_format_pax_restricted(a);
        break;
    case Packing::TarGz:
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
        break;
    case Packing::Gz:
    case Packing::Bz2:
    case Packing::Xz:
        archive_write_set_format_raw(a);
        if (packing == Packing::Gz) {
            archive_write_add_filter_gzip(a);
        } else if (packing == Packing::Bz2) {
            archive_write_add_filter_bzip2(a);
        } else {
            archive_write_add_filter_xz(a);
        }
        break;
    }
    if (packing == Packing::EncryptedZip) {
        archive_write_set_options(a, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(a, "secret");
    }
    std::string out;
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open(a, &out, nullptr, detail::appendToString, nullptr);
    auto header = [a](std::string_view name, la_int64_t size) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, std::string(name).c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        if (size >= 0) {
            archive_entry_set_size(entry, size);
        }
        archive_write_header(a, entry);
        archive_entry_free(entry);
    };
    for (const Member& member : members) {
        header(member.name, static_cast<la_int64_t>(member.bytes.size()));
        archive_write_data(a, member.bytes.data(), member.bytes.size());
    }
    if (fill) {
        header(fillName, -1); // size unknown: zip writes a data descriptor
        fill(a);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A minimal Office Open XML package: the content types, then the given parts.
inline std::string officeOpenXml(std::vector<Member> parts) {
    parts.insert(parts.begin(),
                 Member{"[Content_Types].xml",
                        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                        "package/2006/content-types\"/>"});
    return pack(Packing::Zip, parts);
}

// A minimal OpenDocument package: mimetype first, then content.xml.
inline std::string openDocument(std::string_view mimetype, std::string contentXml) {
    return pack(Packing::Zip, {{"mimetype", std::string(mimetype)},
                               {"META-INF/manifest.xml", "<manifest:manifest/>"},
                               {"content.xml", std::move(contentXml)}});
}

} // namespace orvane::test
