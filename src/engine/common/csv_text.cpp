#include "engine/common/csv_text.h"

#include <cerrno>
#include <iconv.h>

namespace orvane {

namespace {

// A byte for which Windows-1252 defines no character (0x81, 0x8D, 0x8F, 0x90, 0x9D) stands for the
// control character of the same number, so that no byte is lost.
void appendCodePoint(std::string& text, unsigned char byte) {
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
}

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// A comma, a double quote or a line break: the cell is quoted. One pass over the bytes (a search for
// any of four characters would search the four for every byte).
bool needsQuotes(std::string_view field) {
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

bool looksLikeFormula(std::string_view field) {
    return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

} // namespace

void appendCsvField(std::string& row, std::string_view field) {
    const std::string_view guard = looksLikeFormula(field) ? "'" : "";
    if (!needsQuotes(field)) {
        row += guard;
        row += field;
        return;
    }
    row += '"';
    row += guard;
    for (const char c : field) {
        if (c == '"') {
            row += '"';
        }
        row += c;
    }
    row += '"';
}

std::string utf8FromCp1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    iconv_t converter = ::iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            byte < 0x80 ? void(text += c) : appendCodePoint(text, byte);
        }
        return text;
    }
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* outPos = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t converted = ::iconv(converter, &in, &inLeft, &outPos, &outLeft);
        text.append(chunk, static_cast<std::size_t>(outPos - chunk));
        if (converted == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(text, static_cast<unsigned char>(*in)); // undefined in Windows-1252
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return text;
}

std::string utf8FileName(std::string_view name) {
    return isUtf8(name) ? std::string(name) : utf8FromCp1252(name);
}

} // namespace orvane
