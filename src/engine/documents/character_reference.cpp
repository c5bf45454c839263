/*
 * Decodes one HTML character reference at the start of a text into a code point and the number of
 * bytes it spans. Numeric forms are parsed digit by digit, and names are matched against a fixed
 * table. Anything not recognised gives length 0, so the caller keeps the ampersand as text.
 */
#include "engine/documents/character_reference.h"

#include "engine/documents/hex_digit.h"

#include <array>
#include <cstdint>
#include <utility>

namespace orvane {

namespace {

// Named references decoded; nbsp becomes a blank so that it ends a candidate.
constexpr std::array<std::pair<std::string_view, char32_t>, 41> kNames = {{
    {"amp", '&'},      {"lt", '<'},     {"gt", '>'},     {"quot", '"'},   {"apos", '\''},  {"nbsp", ' '},
    {"commat", '@'},   {"period", '.'}, {"lowbar", '_'}, {"hyphen", '-'}, {"dash", '-'},   {"plus", '+'},
    {"comma", ','},    {"colon", ':'},  {"semi", ';'},   {"sol", '/'},    {"bsol", '\\'},  {"num", '#'},
    {"excl", '!'},     {"quest", '?'},  {"equals", '='}, {"percnt", '%'}, {"lpar", '('},   {"rpar", ')'},
    {"lsqb", '['},     {"rsqb", ']'},   {"lbrack", '['}, {"rbrack", ']'}, {"lcub", '{'},   {"rcub", '}'},
    {"lbrace", '{'},   {"rbrace", '}'}, {"ast", '*'},    {"dollar", '$'}, {"verbar", '|'}, {"Tab", '\t'},
    {"NewLine", '\n'}, {"shy", 0xAD},   {"copy", 0xA9},  {"reg", 0xAE},   {"ensp", ' '},
}};

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

CharacterReference readNumeric(std::string_view text) {
    // text begins with "&#"
    std::size_t i = 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) {
        ++i;
    }
    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    // At most eight digits are read, so even eight hex digits fit in 32 bits. For "&#x40;", the
    // digits 4 and 0 give 64, the ";" is taken, and the length is 6. A ninth digit stays in the
    // text.
    for (; i < text.size() && i - firstDigit < 8; ++i) {
        const int digit = hex ? hexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) {
            break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // No digits ("&#;", "&#x") or a value past 0x10FFFF gives no reference.
    if (i == firstDigit || value > 0x10FFFF) {
        return {};
    }
    if (i < text.size() && text[i] == ';') {
        ++i;
    }
    return {static_cast<char32_t>(value), i};
}

} // namespace

CharacterReference readCharacterReference(std::string_view text) {
    // Three bytes is the shortest reference, as in "&#1".
    if (text.size() < 3 || text[0] != '&') {
        return {};
    }
    if (text[1] == '#') {
        return readNumeric(text);
    }
    std::size_t i = 1;
    // Names of up to eight letters or digits are scanned. A longer run stops on a ninth name
    // character instead of ";", so it never matches.
    while (i < text.size() && i <= 8 && isNameChar(text[i])) {
        ++i;
    }
    if (i >= text.size() || text[i] != ';') {
        return {};
    }
    const std::string_view name = text.substr(1, i - 1);
    for (const auto& [known, codePoint] : kNames) {
        if (known == name) {
            return {codePoint, i + 1};
        }
    }
    return {};
}

} // namespace orvane
