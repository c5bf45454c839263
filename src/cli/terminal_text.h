#pragma once

#include <string>
#include <string_view>

namespace orvane::cli {

// `text` as it may go to a terminal: every control character (the bytes below 0x20, and 0x7F) is
// shown as "\xHH", as `ls` shows them, so that a file or archive member named with an escape sequence
// (ESC ] 0 ; ... BEL sets the window's title, ESC [ 2 J clears the screen) is shown, never obeyed.
// With `keepLineBreaks`, a line feed stays one (a message of several lines); a name never has that.
std::string terminalText(std::string_view text, bool keepLineBreaks = false);

} // namespace orvane::cli
