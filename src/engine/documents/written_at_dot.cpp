#include "engine/documents/written_at_dot.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvane {

namespace {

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

// The form starting at the opening bracket `at`: its character and the bytes it takes (the blanks
// after the closing bracket included), or length 0.
struct WrittenForm {
    char character = 0;
    std::size_t length = 0;
};

WrittenForm readForm(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    char character = 0;
    if (matchesWord(text, i, "at")) {
        character = '@';
        i += 2;
    } else if (matchesWord(text, i, "dot")) {
        character = '.';
        i += 3;
    } else {
        return {};
    }
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    if (i >= text.size() || text[i] != closerOf(text[at])) {
        return {};
    }
    ++i;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return {character, i - at};
}

} // namespace

bool decodeWrittenAtDot(std::string_view text, std::string& out) {
    constexpr std::array<char, 3> kOpeners = {'[', '(', '{'};
    std::array<std::size_t, 3> next{};
    auto find = [&text](std::size_t from, char c) {
        const void* hit = std::memchr(text.data() + from, c, text.size() - from);
        return hit == nullptr ? text.size()
                              : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    };
    for (std::size_t k = 0; k < kOpeners.size(); ++k) {
        next[k] = find(0, kOpeners[k]);
    }
    bool decoded = false;
    std::size_t copied = 0;
    while (true) {
        const std::size_t at = *std::min_element(next.begin(), next.end());
        if (at >= text.size()) {
            break;
        }
        const WrittenForm form = readForm(text, at);
        std::size_t resume = at + 1;
        if (form.length > 0) {
            if (!decoded) {
                out.clear();
                out.reserve(text.size());
                decoded = true;
            }
            std::size_t keep = at;
            while (keep > copied && isBlank(text[keep - 1])) {
                --keep;
            }
            out.append(text.substr(copied, keep - copied));
            // Blanks copied before (up to an earlier form) that now precede this one.
            while (keep == copied && !out.empty() && isBlank(out.back())) {
                out.pop_back();
            }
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
    if (decoded) {
        out.append(text.substr(copied));
    }
    return decoded;
}

} // namespace orvane
