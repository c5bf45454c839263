#include "engine/common/csv_text.h"

namespace orvane {

namespace {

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

std::string utf8FileName(std::string_view name) {
    return isUtf8(name) ? std::string(name) : utf8FromCp1252(name);
}

} // namespace orvane
