// Windows-1252 text as UTF-8 on POSIX systems, through iconv.
#include "engine/common/csv_text.h"

#include <cerrno>
#include <iconv.h>

namespace orvane {

namespace {

// A byte for which Windows-1252 defines no character (0x81, 0x8D, 0x8F, 0x90, 0x9D) stands for the
// control character of the same number, so that no byte is lost.
void appendCodePoint(std::string& text, unsigned char byte) {
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
}

} // namespace

std::string utf8FromCp1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    iconv_t converter = ::iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            byte < 0x80 ? void(text += c) : appendCodePoint(text, byte);
        }
        return text;
    }
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* outPos = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t converted = ::iconv(converter, &in, &inLeft, &outPos, &outLeft);
        text.append(chunk, static_cast<std::size_t>(outPos - chunk));
        if (converted == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(text, static_cast<unsigned char>(*in)); // undefined in Windows-1252
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return text;
}

} // namespace orvane
