#include "engine/documents/written_at_dot.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvane {

namespace {

constexpr std::size_t kMaxBlanks = WrittenAtDotDecoding::kMaxBlanks;
// Longer than any form with its blanks: "[", blanks, "dot", blanks, "]", blanks.
constexpr std::size_t kLongestForm = 3 * kMaxBlanks + 6;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char closerOf(char opener) {
    return opener == '[' ? ']' : opener == '(' ? ')' : '}';
}

bool matchesWord(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[at + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c) != word[i]) {
            return false;
        }
    }
    return true;
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    const std::size_t limit = std::min(text.size(), i + kMaxBlanks);
    while (i < limit && isBlank(text[i])) {
        ++i;
    }
    return i;
}

// The form starting at the opening bracket `at`: its character and the bytes it takes (the blanks
// after the closing bracket included), or length 0.
struct WrittenForm {
    char character = 0;
    std::size_t length = 0;
};

WrittenForm readForm(std::string_view text, std::size_t at) {
    std::size_t i = skipBlanks(text, at + 1);
    char character = 0;
    if (matchesWord(text, i, "at")) {
        character = '@';
        i += 2;
    } else if (matchesWord(text, i, "dot")) {
        character = '.';
        i += 3;
    } else if (i < text.size() && (text[i] == '@' || text[i] == '.')) {
        character = text[i];
        i += 1;
    } else {
        return {};
    }
    i = skipBlanks(text, i);
    if (i >= text.size() || text[i] != closerOf(text[at])) {
        return {};
    }
    return {character, skipBlanks(text, i + 1) - at};
}

// Where the blanks directly before `at` begin (at most kMaxBlanks of them, none before `from`).
std::size_t blanksBefore(std::string_view text, std::size_t from, std::size_t at) {
    std::size_t keep = at;
    while (keep > from && at - keep < kMaxBlanks && isBlank(text[keep - 1])) {
        --keep;
    }
    return keep;
}

} // namespace

std::size_t WrittenAtDotDecoding::decode(std::string_view text, std::size_t from, bool last,
                                         std::string& out) {
    constexpr std::array<char, 3> kOpeners = {'[', '(', '{'};
    std::array<std::size_t, 3> next{};
    auto find = [&text](std::size_t start, char c) {
        const void* hit = std::memchr(text.data() + start, c, text.size() - start);
        return hit == nullptr ? text.size()
                              : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    };
    for (std::size_t k = 0; k < kOpeners.size(); ++k) {
        next[k] = find(from, kOpeners[k]);
    }
    std::size_t copied = from;
    while (true) {
        const std::size_t at = *std::min_element(next.begin(), next.end());
        if (at >= text.size()) {
            break;
        }
        if (!last && text.size() - at < kLongestForm) {
            // It may still grow: it waits, with the blanks before it.
            const std::size_t keep = blanksBefore(text, copied, at);
            out.append(text.substr(copied, keep - copied));
            return keep;
        }
        const WrittenForm form = readForm(text, at);
        std::size_t resume = at + 1;
        if (form.length > 0) {
            const std::size_t keep = blanksBefore(text, copied, at);
            out.append(text.substr(copied, keep - copied));
            out.push_back(form.character);
            copied = at + form.length;
            resume = copied;
        }
        for (std::size_t k = 0; k < kOpeners.size(); ++k) {
            if (next[k] < resume) {
                next[k] = find(resume, kOpeners[k]);
            }
        }
    }
    // Blanks at the end may come before a form in the next piece.
    const std::size_t keep = last ? text.size() : blanksBefore(text, copied, text.size());
    out.append(text.substr(copied, keep - copied));
    return keep;
}

bool decodeWrittenAtDot(std::string_view text, std::string& out) {
    return WrittenAtDotDecoding().decodeWhole(text, out);
}

} // namespace orvane
