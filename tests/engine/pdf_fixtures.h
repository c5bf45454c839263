#pragma once

// Builds small PDF files in memory for the tests of reading documents: pages that share one content
// stream, packed with FlateDecode (once or twice), and a stream of zeros that inflates to any size
// from a few kilobytes.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

inline std::string deflated(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// A zlib stream of `blocks` x 16 MiB of zeros, built from one compressed block repeated (after a full
// flush a block does not refer back), so that it costs little to make.
inline std::string deflatedZeros(std::uint64_t blocks) {
    constexpr std::size_t kBlock = std::size_t{16} << 20;
    const std::string zeros(kBlock, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string block(compressBound(kBlock) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);
    std::string out = "\x78\xda";
    for (std::uint64_t i = 0; i < blocks; ++i) {
        out += block;
    }
    out += std::string("\x03\x00", 2); // an empty final block
    // Adler-32 of zeros: the low sum stays 1, the high one counts the bytes.
    const std::uint64_t high = (blocks * kBlock) % 65521;
    for (const int shift : {24, 16, 8, 0}) {
        out.push_back(static_cast<char>((((high << 16) | 1) >> shift) & 0xFF));
    }
    return out;
}

// A PDF of `pages` pages that all show the one content stream `stream`, whose bytes are packed with
// `filter` ("/FlateDecode", "[/FlateDecode /FlateDecode]", or empty for none).
inline std::string pdfOfPages(int pages, std::string_view stream, std::string_view filter) {
    std::vector<std::string> objects;
    objects.emplace_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        kids += std::to_string(5 + page) + " 0 R ";
    }
    objects.emplace_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.emplace_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string content = "<< /Length " + std::to_string(stream.size());
    if (!filter.empty()) {
        content += " /Filter " + std::string(filter);
    }
    content += " >>\nstream\n" + std::string(stream) + "\nendstream";
    objects.push_back(content);
    for (int page = 0; page < pages; ++page) {
        objects.emplace_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents 4 0 R >>");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        out += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Text drawing operators that show `text` once per line, `lines` times, down the page.
inline std::string textLines(std::string_view text, int lines) {
    std::string content = "BT /F1 10 Tf 12 TL 72 780 Td\n";
    for (int i = 0; i < lines; ++i) {
        content += "(" + std::string(text) + ") '\n";
    }
    return content + "ET\n";
}

// Text drawing operators that show `text` `times` times, all in one place on the page.
inline std::string textInOnePlace(std::string_view text, int times) {
    std::string content = "BT /F1 10 Tf\n";
    for (int i = 0; i < times; ++i) {
        content += "1 0 0 1 72 700 Tm (" + std::string(text) + ") Tj\n";
    }
    return content + "ET\n";
}

} // namespace orvane::test
