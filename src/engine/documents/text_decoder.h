#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvane {

// Decodes encoded text before the scan, in this order: UTF-16 to 8-bit, quoted-printable and base64
// mail parts, HTML character references and percent-encoding, written-out [at] / [dot]. Binary data
// (a zero byte in the first 4 KiB of what is not UTF-16) stays as it is. Buffers are reused from call
// to call; every step is linear and costs one memchr pass when it has nothing to do.
class TextDecoder {
public:
    // True when `head` (a file's first bytes) looks like text worth decoding: UTF-16, or free of zero
    // bytes.
    static bool looksLikeText(std::string_view head);

    // The decoded text: `bytes` itself when nothing needed decoding, else a view into the decoder's
    // buffers, valid until the next call.
    std::string_view decode(std::string_view bytes);

private:
    std::array<std::string, 2> m_buffers;
};

} // namespace orvane
