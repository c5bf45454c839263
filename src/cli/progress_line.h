#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orvane::cli {

// One progress line on stderr, redrawn in place at most once per interval and cleared at the end, so
// that it never mixes with the output or the messages. Does nothing when not enabled.
class ProgressLine {
public:
    ProgressLine(bool enabled, std::ostream& err, std::chrono::milliseconds interval)
        : m_enabled(enabled), m_err(err), m_interval(interval) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when a new text would be drawn now: callers build the text only then.
    bool due() const;
    // Draws `text` in place of the last one (cut to the terminal's width).
    void draw(std::string_view text);
    // Removes the line, before any other text goes to stderr.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    bool m_enabled;
    std::ostream& m_err;
    std::chrono::milliseconds m_interval;
    bool m_drawn = false;
    Clock::time_point m_lastDrawn{};
};

// "42%": `done` of `total`, 0 to 100 (0 when total is 0).
std::string percentText(std::uint64_t done, std::uint64_t total);

} // namespace orvane::cli
