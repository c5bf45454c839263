#pragma once

#include "engine/documents/escaped_characters.h"
#include "engine/documents/inline_tags.h"
#include "engine/documents/line_end_hyphen.h"
#include "engine/documents/mail_transfer_decoding.h"
#include "engine/documents/utf16_text.h"
#include "engine/documents/web_references.h"
#include "engine/documents/written_at_dot.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Decodes encoded text before the scan, in this order: UTF-16 to 8-bit (told from the first 4 KiB),
// quoted-printable and base64 mail parts, the backslash escapes of JSON and C strings ("\n", "\u0040",
// "\x40"...), HTML character references, percent-encoding, inline tags
// inside an address, written-out and defanged "[at]" / "[dot]", and a hyphen that a line end cut out
// of an address. A zero byte ends a region: each stretch of text between zero bytes is decoded on its
// own, so text within a binary file (the messages of a catalogue, the strings of a program) is decoded
// while no form is ever read across binary data.
//
// The text may come in pieces cut anywhere (a file streamed in parts, standard input); what is held
// between pieces stays small whatever the input (see MailPartDecoder::kMaxLine), and the result is the
// same wherever the cuts fall. Buffers are reused from text to text.
class TextDecoder {
public:
    // Begins a new text.
    void start();
    // Appends what the text so far decides.
    void feed(std::string_view bytes, std::string& out);
    // The end of the text: the rest is appended.
    void finish(std::string& out);

    // A whole text at once: a view into the decoder's buffer, valid until the next call.
    std::string_view decode(std::string_view bytes);

private:
    void decide(std::string& out);
    void feedEightBit(std::string_view text, std::string& out);
    void feedRegion(std::string_view text, std::string& out);
    void endRegion(std::string& out);

    bool m_decided = false;
    std::string m_head; // the first bytes, until the byte order is told
    std::optional<Utf16Converter> m_utf16;
    std::string m_converted;
    bool m_regionOpen = false;
    MailPartDecoder m_mail;
    EscapedCharacterDecoding m_escapes;
    CharacterReferenceDecoding m_references;
    PercentDecoding m_percent;
    InlineTagDecoding m_tags;
    WrittenAtDotDecoding m_atDot;
    LineEndHyphenDecoding m_hyphen;
    std::string m_stage[2];
    std::string m_whole;
};

} // namespace orvane
