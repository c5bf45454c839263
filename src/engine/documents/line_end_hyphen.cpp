#include "engine/documents/line_end_hyphen.h"

#include <cstring>

namespace orvane {

namespace {

// The longest domain that is looked back over for its "@".
constexpr std::size_t kLongestDomain = 255;

bool isAddressCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The hyphen at `at` ends a domain part: address characters back to an "@" with one before it.
bool endsDomainPart(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i > 0 && at - i < kLongestDomain && isAddressCharacter(text[i - 1])) {
        --i;
    }
    return i >= 2 && i < at && text[i - 1] == '@' && isAddressCharacter(text[i - 2]);
}

} // namespace

std::size_t LineEndHyphenDecoding::decode(std::string_view text, std::size_t from, bool last,
                                          std::string& out) {
    std::size_t copied = from;
    std::size_t at = from;
    while (true) {
        const void* hit = std::memchr(text.data() + at, '-', text.size() - at);
        if (hit == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (!last && text.size() - at < 4) {
            out.append(text.substr(copied, at - copied));
            return at; // the line end may follow in the next piece
        }
        std::size_t next = at + 1;
        if (next < text.size() && text[next] == '\r') {
            ++next;
        }
        if (next < text.size() && text[next] == '\n' && next + 1 < text.size() &&
            isLetterOrDigit(text[next + 1]) && endsDomainPart(text, at)) {
            out.append(text.substr(copied, at + 1 - copied));
            copied = next + 1;
            at = copied;
            continue;
        }
        ++at;
    }
    out.append(text.substr(copied));
    return text.size();
}

} // namespace orvane
