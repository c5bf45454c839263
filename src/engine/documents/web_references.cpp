#include "engine/documents/web_references.h"

#include "engine/documents/hex_digit.h"

#include "engine/documents/character_reference.h"
#include "engine/documents/cp1252_encoder.h"

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

std::size_t find(std::string_view text, std::size_t from, char c) {
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit == nullptr ? text.size()
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

} // namespace

bool decodeWebReferences(std::string_view text, std::string& out) {
    bool decoded = false;
    std::size_t copied = 0;
    std::size_t nextAmp = find(text, 0, '&');
    std::size_t nextPercent = find(text, 0, '%');
    while (true) {
        const std::size_t at = std::min(nextAmp, nextPercent);
        if (at >= text.size()) {
            break;
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        bool byte = false;
        if (at == nextAmp) {
            const CharacterReference reference = readCharacterReference(text.substr(at));
            codePoint = reference.codePoint;
            length = reference.length;
        } else if (at + 2 < text.size() && hexValue(text[at + 1]) >= 0 && hexValue(text[at + 2]) >= 0) {
            codePoint = static_cast<char32_t>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));
            length = 3;
            byte = true;
        }
        std::size_t resume = at + 1;
        if (length > 0) {
            if (!decoded) {
                out.clear();
                out.reserve(text.size());
                decoded = true;
            }
            out.append(text.substr(copied, at - copied));
            if (byte) {
                out.push_back(static_cast<char>(codePoint));
            } else {
                appendCp1252(out, codePoint);
            }
            copied = at + length;
            resume = copied;
        }
        if (nextAmp < resume) {
            nextAmp = find(text, resume, '&');
        }
        if (nextPercent < resume) {
            nextPercent = find(text, resume, '%');
        }
    }
    if (decoded) {
        out.append(text.substr(copied));
    }
    return decoded;
}

} // namespace orvane
