#include "engine/documents/xml_text.h"

#include "engine/documents/character_reference.h"
#include "engine/documents/cp1252_encoder.h"

#include <array>
#include <cstring>

namespace orvane {

namespace {

using namespace std::string_view_literals;

// Local names (after the namespace prefix) whose tags end a line: paragraphs and headings, breaks,
// tabs, table cells and rows, spreadsheet cells, rows and shared-string items, list items.
constexpr std::array kLineEndNames = {
    "p"sv, "h"sv,   "br"sv,         "cr"sv,         "tab"sv,       "tc"sv,        "tr"sv,     "si"sv,
    "c"sv, "row"sv, "line-break"sv, "table-cell"sv, "table-row"sv, "list-item"sv, "txBody"sv, "ptab"sv};

bool isLineEndName(std::string_view localName) {
    for (std::string_view name : kLineEndNames) {
        if (name == localName) {
            return true;
        }
    }
    return false;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Text between tags: references decoded, UTF-8 turned into Windows-1252.
void appendCharacterData(std::string& out, std::string_view text) {
    const char* amp = static_cast<const char*>(std::memchr(text.data(), '&', text.size()));
    while (amp != nullptr) {
        const std::size_t at = static_cast<std::size_t>(amp - text.data());
        appendUtf8AsCp1252(out, text.substr(0, at));
        const CharacterReference reference = readCharacterReference(text.substr(at));
        if (reference.length == 0) {
            out.push_back('&');
            text.remove_prefix(at + 1);
        } else {
            appendCp1252(out, reference.codePoint);
            text.remove_prefix(at + reference.length);
        }
        amp = static_cast<const char*>(std::memchr(text.data(), '&', text.size()));
    }
    appendUtf8AsCp1252(out, text);
}

// Whitespace holding a line end, between two tags, only lays out the markup.
bool isIndentation(std::string_view text) {
    bool lineEnd = false;
    for (char c : text) {
        if (!isXmlSpace(c)) {
            return false;
        }
        lineEnd = lineEnd || c == '\n';
    }
    return lineEnd;
}

// Appends the values of the link attributes of one tag (the text between "<" and ">").
void appendLinkTargets(std::string& out, std::string_view tag) {
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && !isXmlSpace(tag[i])) {
            ++i;
        }
        while (i < tag.size() && isXmlSpace(tag[i])) {
            ++i;
        }
        const std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !isXmlSpace(tag[i])) {
            ++i;
        }
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && (tag[i] == '=' || isXmlSpace(tag[i]))) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            continue;
        }
        const char quote = tag[i++];
        const std::size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) {
            return;
        }
        const std::size_t colon = name.rfind(':');
        const std::string_view localName = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (localName == "href" || name == "Target") {
            out.push_back('\n');
            appendCharacterData(out, tag.substr(i, valueEnd - i));
            out.push_back('\n');
        }
        i = valueEnd + 1;
    }
}

} // namespace

void appendXmlText(std::string& out, std::string_view xml) {
    std::size_t pos = 0;
    while (pos < xml.size()) {
        const char* open = static_cast<const char*>(std::memchr(xml.data() + pos, '<', xml.size() - pos));
        const std::size_t tagStart =
            open == nullptr ? xml.size() : static_cast<std::size_t>(open - xml.data());
        const std::string_view text = xml.substr(pos, tagStart - pos);
        if (!isIndentation(text)) {
            appendCharacterData(out, text);
        }
        if (open == nullptr) {
            return;
        }
        const std::string_view rest = xml.substr(tagStart);
        if (rest.starts_with("<!--")) {
            const std::size_t end = rest.find("-->");
            pos = end == std::string_view::npos ? xml.size() : tagStart + end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = rest.find("]]>");
            const std::string_view data =
                rest.substr(9, end == std::string_view::npos ? std::string_view::npos : end - 9);
            appendUtf8AsCp1252(out, data);
            pos = end == std::string_view::npos ? xml.size() : tagStart + end + 3;
            continue;
        }
        // A tag runs to the first ">" outside quotes.
        std::size_t i = 1;
        char quote = 0;
        for (; i < rest.size(); ++i) {
            const char c = rest[i];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i >= rest.size()) {
            return; // a tag cut off at the end of the part
        }
        const std::string_view tag = rest.substr(1, i - 1);
        pos = tagStart + i + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') {
            continue;
        }
        const std::size_t nameStart = tag[0] == '/' ? 1 : 0;
        std::size_t nameEnd = nameStart;
        while (nameEnd < tag.size() && !isXmlSpace(tag[nameEnd]) && tag[nameEnd] != '/') {
            ++nameEnd;
        }
        const std::string_view name = tag.substr(nameStart, nameEnd - nameStart);
        const std::size_t colon = name.rfind(':');
        const std::string_view localName = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (isLineEndName(localName)) {
            out.push_back('\n');
        } else if (name == "text:s") {
            out.push_back(' '); // an OpenDocument run of spaces
        }
        if (nameStart == 0 && nameEnd < tag.size()) {
            appendLinkTargets(out, tag.substr(nameEnd));
        }
    }
}

} // namespace orvane
