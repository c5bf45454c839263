#include "engine/documents/web_references.h"

#include "engine/documents/character_reference.h"
#include "engine/documents/cp1252_encoder.h"
#include "engine/documents/hex_digit.h"

#include <cstring>

namespace orvane {

namespace {

// Longer than any reference readCharacterReference() takes ("&#x" and 8 digits and ";").
constexpr std::size_t kLongestReference = 16;

std::size_t find(std::string_view text, std::size_t from, char c) {
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit == nullptr ? text.size()
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

} // namespace

std::size_t CharacterReferenceDecoding::decode(std::string_view text, std::size_t from, bool last,
                                               std::string& out) {
    std::size_t copied = from;
    for (std::size_t at = find(text, from, '&'); at < text.size(); at = find(text, at, '&')) {
        if (!last && text.size() - at < kLongestReference) {
            out.append(text.substr(copied, at - copied));
            return at; // it may still grow
        }
        const CharacterReference reference = readCharacterReference(text.substr(at));
        if (reference.length == 0) {
            ++at;
            continue;
        }
        out.append(text.substr(copied, at - copied));
        appendCp1252(out, reference.codePoint);
        copied = at + reference.length;
        at = copied;
    }
    out.append(text.substr(copied));
    return text.size();
}

std::size_t PercentDecoding::decode(std::string_view text, std::size_t from, bool last, std::string& out) {
    std::size_t copied = from;
    for (std::size_t at = find(text, from, '%'); at < text.size(); at = find(text, at, '%')) {
        if (!last && text.size() - at < 3) {
            out.append(text.substr(copied, at - copied));
            return at;
        }
        if (at + 2 >= text.size() || hexValue(text[at + 1]) < 0 || hexValue(text[at + 2]) < 0) {
            ++at;
            continue;
        }
        out.append(text.substr(copied, at - copied));
        out.push_back(static_cast<char>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2])));
        copied = at + 3;
        at = copied;
    }
    out.append(text.substr(copied));
    return text.size();
}

bool decodeWebReferences(std::string_view text, std::string& out) {
    std::string references;
    const bool referenced = CharacterReferenceDecoding().decodeWhole(text, references);
    const std::string_view afterReferences = referenced ? std::string_view(references) : text;
    std::string percent;
    const bool decoded = PercentDecoding().decodeWhole(afterReferences, percent);
    if (!referenced && !decoded) {
        return false;
    }
    out = decoded ? std::move(percent) : std::move(references);
    return true;
}

} // namespace orvane
