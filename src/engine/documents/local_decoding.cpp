/*
 * Lets a decoder that only sees a short stretch of text run over text delivered in pieces. run
 * appends each piece to the held bytes and asks decode for the decided position from m_from. It
 * then erases all but kLookBack bytes before that position.
 */
#include "engine/documents/local_decoding.h"

namespace orvane {

void LocalDecoding::finish(std::string& out) {
    // Empty text with `last` makes decode settle everything still held.
    run({}, true, out);
    m_held.clear();
    m_from = 0;
}

bool LocalDecoding::decodeWhole(std::string_view text, std::string& out) {
    std::string decoded;
    decoded.reserve(text.size());
    feed(text, decoded);
    finish(decoded);
    if (decoded == text) {
        return false;
    }
    out.swap(decoded);
    return true;
}

void LocalDecoding::run(std::string_view text, bool last, std::string& out) {
    m_held.append(text);
    const std::size_t done = decode(m_held, m_from, last, out);
    // With done at 1000, 680 bytes are erased and m_from becomes 320. With done at 200, nothing is
    // erased.
    const std::size_t keep = done > kLookBack ? done - kLookBack : 0;
    m_held.erase(0, keep);
    m_from = done - keep;
}

} // namespace orvane
