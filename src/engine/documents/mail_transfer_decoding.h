#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// Decodes the bodies of mail parts marked "Content-Transfer-Encoding: quoted-printable" (soft line
// breaks joined, "=XX" decoded) and of parts marked base64 whose type is text (or not given, which
// means text/plain); everything else passes as it stands. A body runs from the blank line that ends
// its headers to the next boundary line ("--...") or mbox "From " line, or to the end; a base64 body
// also ends at the first line that is not base64, so that prose after a stray header line is never
// decoded into noise, and its text is followed by a line end. Header names are matched without
// regard to case.
//
// The text comes in pieces cut anywhere, and the result is the same wherever the cuts fall. It works
// line by line; a line longer than kMaxLine is taken as lines of kMaxLine bytes, so that what is held
// between two pieces stays small whatever the input.
class MailPartDecoder {
public:
    static constexpr std::size_t kMaxLine = std::size_t{64} << 10;

    // Appends what the text so far decides.
    void feed(std::string_view text, std::string& out);
    // The end of the text: the last line and an open body are closed. The decoder is then ready for
    // another text.
    void finish(std::string& out);

private:
    enum class Encoding { None, QuotedPrintable, Base64 };
    enum class PartType { Unstated, Text, Other };

    // One line, with its line end unless it is the last line of the text or a cut long line.
    void line(std::string_view line, std::string& out);
    void headerLine(std::string_view line, std::string& out);
    void endBody(std::string& out);
    void base64(std::string_view body, std::string& out);

    std::string m_partial; // the start of a line whose end has not come yet
    // Headers of the current part.
    Encoding m_encoding = Encoding::None;
    PartType m_type = PartType::Unstated;
    // The body being decoded (None: outside a body).
    Encoding m_body = Encoding::None;
    bool m_bodyLines = false; // a line of it was taken
    std::uint32_t m_bits = 0; // base64: the bits of the characters not yet turned into bytes
    int m_count = 0;
    bool m_padded = false; // base64: "=" met, the data has ended
};

// Decodes a whole text as MailPartDecoder does. Returns false, leaving `out` alone, when the text holds
// no such part; otherwise `out` is the text decoded.
bool decodeMailParts(std::string_view text, std::string& out);

} // namespace orvane
