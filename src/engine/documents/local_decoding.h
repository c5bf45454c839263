#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// A decoding step whose forms are short (a reference, a bracketed word, a tag): it decodes text that
// comes in pieces cut anywhere exactly as it decodes the whole. What may still be the start of a form
// waits for the next piece, and the last bytes passed on stay at hand for the forms that look back.
class LocalDecoding {
public:
    virtual ~LocalDecoding() = default;

    // Appends what the text so far decides.
    void feed(std::string_view text, std::string& out) { run(text, false, out); }
    // The end of the text: everything is decided. Ready for another text.
    void finish(std::string& out);

    // The whole text at once; false, leaving `out` alone, when nothing was decoded.
    bool decodeWhole(std::string_view text, std::string& out);

protected:
    // Bytes kept before the first undecided one, for the forms that look back.
    static constexpr std::size_t kLookBack = 320;

    // Decodes `text` from `from` on and appends the result; gives the position up to which it is
    // decided (all of it when `last`). Bytes before `from` were passed on already: they may be looked
    // at, not changed. Positions from the one given on come again, with more text after them.
    virtual std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) = 0;

private:
    void run(std::string_view text, bool last, std::string& out);

    std::string m_held;
    std::size_t m_from = 0; // m_held before this was passed on
};

} // namespace orvane
