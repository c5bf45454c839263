#pragma once

// Documents of every kind the reader opens, cut short at every few bytes and with single bytes flipped:
// the inputs a document reading must survive without a crash, read through the reader program (the
// text-of-a-file tests) and, for the sanitizers to see it, by the walk itself in the test's process.

#include "engine/document_fixtures.h"
#include "support/temp_folder.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvane::test {

// Calls `read` with each damaged form of each sample.
inline void forEachDamagedDocument(const std::function<void(std::string_view damaged)>& read) {
    const std::string docx = officeOpenXml({{"word/document.xml", "<w:p><w:t>in@example.com</w:t></w:p>"}});
    const std::string samples[] = {
        docx,
        pack(Packing::TarGz, {{"a/b.txt", "tar@example.org"}, {"c.docx", docx}}),
        pack(Packing::Xz, {{"data", "xz@example.net"}}),
        pack(Packing::Bz2, {{"data", std::string(3000, 'b')}}),
        readFile(std::string(ORVANE_TEST_DATA_DIR) + "/compressed_text.pdf"),
    };
    for (const std::string& sample : samples) {
        for (std::size_t cut = 0; cut < sample.size(); cut += 7) {
            read(std::string_view(sample).substr(0, cut));
        }
        for (std::size_t at = 0; at < sample.size(); at += 5) {
            std::string damaged = sample;
            damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
            read(damaged);
        }
    }
}

} // namespace orvane::test
