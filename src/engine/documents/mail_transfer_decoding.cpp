/*
 * Decodes the quoted-printable and base64 bodies of mail parts in a text fed in pieces. feed cuts
 * the input into lines, holding an unfinished line in m_partial, and passes each one to `line`.
 * While a body is open, `line` sends it to the body decoder; otherwise headerLine copies it out
 * and records the part's transfer encoding and type. A blank line opens a body with the encoding
 * just recorded. base64 carries undecoded bits across lines, and endBody flushes them when the
 * body closes. decodeMailParts feeds a whole text and reports whether anything changed.
 */
#include "engine/documents/mail_transfer_decoding.h"

#include "engine/documents/hex_digit.h"

#include <array>
#include <cstring>

namespace orvane {

namespace {

// Built at compile time: each alphabet character maps to its 6-bit value and every other byte to
// -1; "=" is also -1 and is checked for on its own.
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

// The value after the header name, with leading blanks and tabs removed.
std::string_view headerValue(std::string_view line, std::size_t nameLength) {
    line.remove_prefix(nameLength);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

// Only the LF is removed; a CR stays, which is why isBlankLine and isBase64Line allow one.
std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    return line;
}

bool isBlankLine(std::string_view line) {
    return line.empty() || line == "\r";
}

// Base64 characters and padding, then perhaps blanks and a CR; not empty.
bool isBase64Line(std::string_view line) {
    // An empty line, or one of blanks only, is not base64; in a base64 body it ends the body.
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

// Lines that close a body: MIME boundaries and mbox message separators.
bool endsBody(std::string_view line) {
    return line.starts_with("--") || line.starts_with("From ");
}

// A quoted-printable line: no "=" form reaches past the line end, so lines decode one by one.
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
        // "=" at the end of a line is a soft break: the "=" and the line end are both dropped.
        if (p < end && *p == '\n') { // soft line break
            ++p;
        } else if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
        } else if (end - p >= 2 && hexValue(p[0]) >= 0 && hexValue(p[1]) >= 0) {
            // "=C3" gives 12*16+3 = 195.
            out.push_back(static_cast<char>(hexValue(p[0]) * 16 + hexValue(p[1])));
            p += 2;
        } else {
            // An "=" with nothing valid after it, such as "=G1" or "=" at the very end, is kept as
            // it stands.
            out.push_back('=');
        }
    }
}

} // namespace

void MailPartDecoder::feed(std::string_view text, std::string& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The line's end within kMaxLine of its start (the held part counts).
        const std::size_t room = kMaxLine - m_partial.size();
        const std::size_t window = std::min(room, text.size() - pos);
        const char* end = static_cast<const char*>(std::memchr(text.data() + pos, '\n', window));
        std::size_t next = 0;
        if (end != nullptr) {
            next = static_cast<std::size_t>(end - text.data()) + 1;
        } else if (window == room) {
            next = pos + window; // a long line: its first kMaxLine bytes are a line
        } else {
            m_partial.append(text.substr(pos));
            return;
        }
        // Passes the line straight from the input, without copying, when nothing is held.
        if (m_partial.empty()) {
            line(text.substr(pos, next - pos), out);
        } else {
            m_partial.append(text.substr(pos, next - pos));
            line(m_partial, out);
            m_partial.clear();
        }
        pos = next;
    }
}

void MailPartDecoder::finish(std::string& out) {
    // A last line with no line end is still taken as a line.
    if (!m_partial.empty()) {
        line(m_partial, out);
        m_partial.clear();
    }
    endBody(out);
    m_encoding = Encoding::None;
    m_type = PartType::Unstated;
}

void MailPartDecoder::line(std::string_view text, std::string& out) {
    if (m_body != Encoding::None) {
        const std::string_view content = withoutLineEnd(text);
        // A quoted-printable body takes every line up to a boundary or "From " line. A base64 body
        // also ends at the first line that is not base64.
        if (!endsBody(content) && (m_body == Encoding::QuotedPrintable || isBase64Line(content))) {
            m_bodyLines = true;
            if (m_body == Encoding::QuotedPrintable) {
                appendQuotedPrintableDecoded(out, text);
            } else {
                base64(text, out);
            }
            return;
        }
        // The line that closed the body is then read as a header line, so a boundary line also
        // resets the part's headers.
        endBody(out);
    }
    headerLine(text, out);
}

void MailPartDecoder::headerLine(std::string_view text, std::string& out) {
    // Header lines are always copied out unchanged; only the body is decoded.
    out.append(text);
    const std::string_view content = withoutLineEnd(text);
    if (!content.empty() && (content[0] == 'C' || content[0] == 'c')) {
        constexpr std::string_view kEncoding = "content-transfer-encoding:";
        constexpr std::string_view kType = "content-type:";
        if (startsWithNoCase(content, kEncoding)) {
            const std::string_view value = headerValue(content, kEncoding.size());
            // Any other value, or a later header, replaces what was recorded before.
            m_encoding = startsWithNoCase(value, "quoted-printable") ? Encoding::QuotedPrintable
                         : startsWithNoCase(value, "base64")         ? Encoding::Base64
                                                                     : Encoding::None;
        } else if (startsWithNoCase(content, kType)) {
            m_type = startsWithNoCase(headerValue(content, kType.size()), "text/") ? PartType::Text
                                                                                   : PartType::Other;
        }
    } else if (endsBody(content)) {
        // A boundary or "From " line starts a new part, so headers recorded earlier are forgotten.
        m_encoding = Encoding::None;
        m_type = PartType::Unstated;
    } else if (isBlankLine(content)) {
        // A base64 part whose stated type is not text stays encoded. An unstated type is decoded.
        // Quoted-printable is decoded whatever the type. Any blank line outside a body opens one,
        // with None when no encoding was recorded.
        m_body = m_encoding == Encoding::Base64 && m_type == PartType::Other ? Encoding::None : m_encoding;
        m_encoding = Encoding::None;
        m_type = PartType::Unstated;
        m_bodyLines = false;
        m_bits = 0;
        m_count = 0;
        m_padded = false;
    }
}

void MailPartDecoder::endBody(std::string& out) {
    // A body with no line taken gives neither bytes nor the added line end.
    if (m_body == Encoding::Base64 && m_bodyLines) {
        if (m_count == 3) {
            // Three leftover characters hold 18 bits, which make two bytes: "TWE" gives bits
            // 79236, so the bytes are 79236>>10 = 77 ("M") and the low byte of 79236>>2, 0x61
            // ("a"). Two characters (12 bits) make one byte. One character (6 bits) makes none and
            // is dropped.
            out.push_back(static_cast<char>(m_bits >> 10));
            out.push_back(static_cast<char>(m_bits >> 2));
        } else if (m_count == 2) {
            out.push_back(static_cast<char>(m_bits >> 4));
        }
        out.append("\r\n"); // what follows stays on a line of its own
    }
    m_body = Encoding::None;
}

void MailPartDecoder::base64(std::string_view body, std::string& out) {
    // Written through a pointer into room made once: a push_back per byte cost a quarter of decoding.
    const std::size_t start = out.size();
    // Up to three values carried from earlier lines can complete at most one more group of four,
    // hence the extra 3 bytes; the string is shrunk to what was written.
    out.resize(start + body.size() / 4 * 3 + 3);
    char* to = out.data() + start;
    std::uint32_t bits = m_bits;
    int count = m_count;
    // After padding, later lines of the body are still taken but add nothing.
    for (std::size_t i = 0; i < body.size() && !m_padded; ++i) {
        const char c = body[i];
        const signed char value = kBase64Values[static_cast<unsigned char>(c)];
        if (value < 0) {
            m_padded = c == '='; // padding: the end of the data; line ends and blanks are passed over
            continue;
        }
        // Six bits per character; four characters make 24 bits, written as three bytes, high byte
        // first.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            *to++ = static_cast<char>(bits >> 16);
            *to++ = static_cast<char>(bits >> 8);
            *to++ = static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    m_bits = bits;
    m_count = count;
    out.resize(static_cast<std::size_t>(to - out.data()));
}

bool decodeMailParts(std::string_view text, std::string& out) {
    MailPartDecoder decoder;
    std::string decoded;
    decoded.reserve(text.size());
    decoder.feed(text, decoded);
    decoder.finish(decoded);
    // Identical output means nothing was decoded.
    if (decoded == text) {
        return false;
    }
    out.swap(decoded);
    return true;
}

} // namespace orvane
