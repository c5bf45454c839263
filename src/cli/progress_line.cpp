/*
 * Draws the progress line on stderr. due() says whether the line is enabled and the interval has
 * passed. draw() erases the line in place and writes the new text, and clear() erases only what
 * was drawn.
 */
#include "cli/progress_line.h"

#include "cli/standard_streams.h"
#include "cli/terminal_text.h"

#include <ostream>

namespace orvane::cli {

bool ProgressLine::due() const {
    return m_enabled && Clock::now() - m_lastDrawn >= m_interval;
}

void ProgressLine::draw(std::string_view text) {
    if (!m_enabled) {
        return;
    }
    m_lastDrawn = Clock::now();
    // Cut to the width as shown: an escaped control character takes four columns.
    m_err << "\r\x1b[K" << std::string_view(terminalText(text)).substr(0, terminalColumns()) << std::flush;
    m_drawn = true;
}

void ProgressLine::clear() {
    if (m_drawn) {
        m_err << "\r\x1b[K" << std::flush;
        m_drawn = false;
    }
}

std::string percentText(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return "0%";
    }
    // Rounds down: 1 done of 3 gives 33. A done value at or beyond the total gives 100.
    const std::uint64_t percent =
        done >= total
            ? 100
            : static_cast<std::uint64_t>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    return std::to_string(percent) + "%";
}

} // namespace orvane::cli
