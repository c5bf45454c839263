#include "engine/documents/escaped_characters.h"

#include "engine/documents/cp1252_encoder.h"
#include "engine/documents/hex_digit.h"

#include <cstring>

namespace orvane {

namespace {

// Longer than any escape read here: a surrogate pair, "\uD83D\uDE00".
constexpr std::size_t kLongestEscape = 12;

// The value of the `count` hex digits at `at`, or -1 when one of them is not a hex digit or the text
// ends first.
long hexNumber(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() - at < count) {
        return -1;
    }
    long value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = hexValue(text[at + k]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

struct Escape {
    std::size_t length = 0; // 0: no escape here
    char32_t codePoint = 0;
    bool byte = false; // "\xE9" is the byte itself, not the character U+00E9 (the same here, but
                       // "\x80" is the euro sign of the code page)
};

// The escape at the start of `text` (which begins with a backslash).
Escape readEscape(std::string_view text) {
    if (text.size() < 2) {
        return {};
    }
    switch (text[1]) {
    case 'n':
        return {2, U'\n'};
    case 'r':
        return {2, U'\r'};
    case 't':
        return {2, U'\t'};
    case '/':
        return {2, U'/'};
    case '\\':
        return {2, U'\\'};
    case 'x': {
        const long value = hexNumber(text, 2, 2);
        return value < 0 ? Escape{} : Escape{4, static_cast<char32_t>(value), true};
    }
    case 'u': {
        const long unit = hexNumber(text, 2, 4);
        if (unit < 0) {
            return {};
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && text.substr(6, 2) == "\\u") {
            const long low = hexNumber(text, 8, 4);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                return {12, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00))};
            }
        }
        // A surrogate out of its pair stands for no character: a blank.
        return {6, unit >= 0xD800 && unit <= 0xDFFF ? U' ' : static_cast<char32_t>(unit)};
    }
    default:
        return {};
    }
}

} // namespace

std::size_t EscapedCharacterDecoding::decode(std::string_view text, std::size_t from, bool last,
                                             std::string& out) {
    std::size_t copied = from;
    std::size_t at = from;
    while (true) {
        const void* hit = std::memchr(text.data() + at, '\\', text.size() - at);
        if (hit == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (!last && text.size() - at < kLongestEscape) {
            out.append(text.substr(copied, at - copied));
            return at; // it may still grow
        }
        const Escape escape = readEscape(text.substr(at));
        if (escape.length == 0) {
            ++at;
            continue;
        }
        out.append(text.substr(copied, at - copied));
        if (escape.byte) {
            out.push_back(static_cast<char>(escape.codePoint));
        } else {
            appendCp1252(out, escape.codePoint);
        }
        copied = at + escape.length;
        at = copied;
    }
    out.append(text.substr(copied));
    return text.size();
}

} // namespace orvane
