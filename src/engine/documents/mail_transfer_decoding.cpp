#include "engine/documents/mail_transfer_decoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

enum class TransferEncoding { None, QuotedPrintable, Base64 };
enum class PartType { Unstated, Text, Other };

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr std::array<signed char, 256> kBase64Values = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}();

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

// True when `line` begins with `prefix` (given in lower case), letters compared without case.
bool startsWithNoCase(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLower(line[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

std::string_view headerValue(std::string_view line, std::size_t nameLength) {
    line.remove_prefix(nameLength);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

bool isBlankLine(std::string_view line) {
    return line.empty() || line == "\r";
}

// The next line from `pos` (without its line end) and the position after its line end.
std::string_view lineAt(std::string_view text, std::size_t pos, std::size_t& next) {
    const char* end = static_cast<const char*>(std::memchr(text.data() + pos, '\n', text.size() - pos));
    const std::size_t lineEnd = end == nullptr ? text.size() : static_cast<std::size_t>(end - text.data());
    next = end == nullptr ? text.size() : lineEnd + 1;
    return text.substr(pos, lineEnd - pos);
}

// Base64 characters and padding, then perhaps blanks and a CR; not empty.
bool isBase64Line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return false;
    }
    for (char c : line) {
        if (kBase64Values[static_cast<unsigned char>(c)] < 0 && c != '=') {
            return false;
        }
    }
    return true;
}

bool endsBody(std::string_view line) {
    return line.starts_with("--") || line.starts_with("From ");
}

} // namespace

void appendQuotedPrintableDecoded(std::string& out, std::string_view body) {
    const char* p = body.data();
    const char* end = p + body.size();
    while (p < end) {
        const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<std::size_t>(end - p)));
        if (eq == nullptr) {
            out.append(p, end);
            return;
        }
        out.append(p, eq);
        p = eq + 1;
        if (p < end && *p == '\n') { // soft line break
            ++p;
        } else if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
        } else if (end - p >= 2 && hexValue(p[0]) >= 0 && hexValue(p[1]) >= 0) {
            out.push_back(static_cast<char>(hexValue(p[0]) * 16 + hexValue(p[1])));
            p += 2;
        } else {
            out.push_back('=');
        }
    }
}

void appendBase64Decoded(std::string& out, std::string_view body) {
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : body) {
        const signed char value = kBase64Values[static_cast<unsigned char>(c)];
        if (value < 0) {
            if (c == '=') {
                break; // padding: the end of the data
            }
            continue; // line ends and blanks
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 3) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    } else if (count == 2) {
        out.push_back(static_cast<char>(bits >> 4));
    }
}

bool decodeMailParts(std::string_view text, std::string& out) {
    bool decoded = false;
    std::size_t copied = 0; // text before this is in `out` already
    TransferEncoding encoding = TransferEncoding::None;
    PartType type = PartType::Unstated;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = 0;
        const std::string_view line = lineAt(text, pos, next);
        if (!line.empty() && (line[0] == 'C' || line[0] == 'c')) {
            constexpr std::string_view kEncoding = "content-transfer-encoding:";
            constexpr std::string_view kType = "content-type:";
            if (startsWithNoCase(line, kEncoding)) {
                const std::string_view value = headerValue(line, kEncoding.size());
                encoding = startsWithNoCase(value, "quoted-printable") ? TransferEncoding::QuotedPrintable
                           : startsWithNoCase(value, "base64")         ? TransferEncoding::Base64
                                                                       : TransferEncoding::None;
            } else if (startsWithNoCase(line, kType)) {
                type = startsWithNoCase(headerValue(line, kType.size()), "text/") ? PartType::Text
                                                                                  : PartType::Other;
            }
        } else if (endsBody(line)) {
            encoding = TransferEncoding::None;
            type = PartType::Unstated;
        } else if (isBlankLine(line)) {
            const TransferEncoding bodyEncoding =
                encoding == TransferEncoding::Base64 && type == PartType::Other ? TransferEncoding::None
                                                                                : encoding;
            encoding = TransferEncoding::None;
            type = PartType::Unstated;
            if (bodyEncoding != TransferEncoding::None) {
                // A base64 body also ends at the first line that is not base64 (so that prose after a
                // stray header line is never decoded into noise).
                std::size_t bodyEnd = next;
                while (bodyEnd < text.size()) {
                    std::size_t after = 0;
                    const std::string_view bodyLine = lineAt(text, bodyEnd, after);
                    if (endsBody(bodyLine) ||
                        (bodyEncoding == TransferEncoding::Base64 && !isBase64Line(bodyLine))) {
                        break;
                    }
                    bodyEnd = after;
                }
                if (!decoded) {
                    out.clear();
                    decoded = true;
                }
                out.append(text.substr(copied, next - copied));
                const std::string_view body = text.substr(next, bodyEnd - next);
                if (bodyEncoding == TransferEncoding::QuotedPrintable) {
                    appendQuotedPrintableDecoded(out, body);
                } else if (!body.empty()) {
                    appendBase64Decoded(out, body);
                    out.append("\r\n"); // what follows stays on a line of its own
                }
                copied = bodyEnd;
                next = bodyEnd;
            }
        }
        pos = next;
    }
    if (decoded) {
        out.append(text.substr(copied));
    }
    return decoded;
}

} // namespace orvane
