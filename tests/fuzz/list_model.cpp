/*
 * Plain models of the list helpers: lower-casing, splitting into lines, parsing a saved list and
 * formatting one. modelLines splits at CR, LF or CR LF and feeds both modelParseList and
 * modelDomains. modelParseList takes two or more lines as one entry per line; otherwise it splits
 * the single line at ';' and ','. modelFormatList writes the list form that the extraction target
 * compares output files against.
 */
#include "list_model.h"

namespace orvane::fuzz {

std::string modelLower(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes 0xC0 to 0xDE except 0xD7 move up by 0x20; for example, 0xC9 becomes 0xE9.
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
            lower += static_cast<char>(u + 0x20);
        } else if (u == 0x8A || u == 0x8C || u == 0x8E) {
            lower += static_cast<char>(u + 0x10);
        } else if (u == 0x9F) {
            lower += static_cast<char>(0xFF);
        } else {
            lower += c;
        }
    }
    return lower;
}

std::vector<std::string> modelLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Empty lines between line ends are kept, so "a\r\n\r\nb" gives {"a", "", "b"}. A trailing
        // line end adds no empty line, because the last line is pushed only when it is not empty.
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

ModelList modelParseList(std::string_view bytes) {
    ModelList list;
    const std::vector<std::string> lines = modelLines(bytes);
    if (lines.size() >= 2) {
        list.entries = lines;
        return list;
    }
    const std::string line = lines.empty() ? std::string() : lines[0];
    // Starts with one empty piece, so empty input parses as the single entry "".
    std::vector<std::string> pieces(1);
    char lastSeparator = 0;
    for (const char c : line) {
        if (c == ';' || c == ',') {
            lastSeparator = c;
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // One leading space is removed from each piece after a separator; the first piece is left
        // as it is.
        if (!pieces[i].empty() && pieces[i][0] == ' ') {
            pieces[i].erase(0, 1);
        }
    }
    // For example, "a; b;" gives {"a", " b", ""}, then {"a", "b", ""}, and the trailing empty
    // piece is dropped, leaving {"a", "b"}.
    if (lastSeparator != 0 && pieces.back().empty()) {
        pieces.pop_back();
    }
    list.entries = pieces;
    // The last separator seen decides the kind, so the mixed line "a,b;c" counts as Semicolon.
    if (lastSeparator == ';') {
        list.separator = ListSeparator::Semicolon;
    } else if (lastSeparator == ',') {
        list.separator = ListSeparator::Comma;
    }
    return list;
}

std::string modelFormatList(const std::vector<std::string>& entries, ListSeparator separator) {
    std::string bytes;
    for (const std::string& entry : entries) {
        bytes += entry;
        // One per line puts CR LF after every entry. The other forms put "; " or ", " after every
        // entry, the last included, then a single CR LF. For example, {"a", "b"} with Comma gives
        // "a, b, \r\n". An empty list gives "\r\n" with a separator and "" one per line.
        if (separator == ListSeparator::OnePerLine) {
            bytes += "\r\n";
        } else {
            bytes += separator == ListSeparator::Semicolon ? "; " : ", ";
        }
    }
    if (separator != ListSeparator::OnePerLine) {
        bytes += "\r\n";
    }
    return bytes;
}

std::string separatorName(ListSeparator separator) {
    switch (separator) {
    case ListSeparator::OnePerLine:
        return "one per line";
    case ListSeparator::Semicolon:
        return "semicolon";
    case ListSeparator::Comma:
        return "comma";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

} // namespace orvane::fuzz
