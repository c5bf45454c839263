/*
 * Removes the CR of each CR LF pair across successive pieces. A CR that ends a piece waits in
 * m_heldCr until the next piece's first byte decides whether it stays; an empty piece leaves it
 * waiting.
 */
#include "cli/lf_line_ends.h"

namespace orvane::cli {

std::string_view LfLineEnds::convert(std::string_view bytes) {
    m_text.clear();
    if (bytes.empty()) {
        return m_text;
    }
    if (m_heldCr && bytes.front() != '\n') {
        m_text += '\r';
    }
    m_heldCr = false;
    if (bytes.back() == '\r') {
        m_heldCr = true;
        bytes.remove_suffix(1);
    }
    std::size_t from = 0;
    // Each match copies up to the CR and resumes at the LF, so the LF is kept.
    for (std::size_t cr = bytes.find("\r\n"); cr != std::string_view::npos; cr = bytes.find("\r\n", from)) {
        m_text.append(bytes.substr(from, cr - from));
        from = cr + 1;
    }
    m_text.append(bytes.substr(from));
    return m_text;
}

} // namespace orvane::cli
