#pragma once

#include <string>
#include <string_view>

namespace orvane::cli {

// A list on standard output ends its lines in LF, as the text tools it is piped into expect (sort,
// grep -x, wc -l); list files on disk keep their CR LF. The list comes in pieces, so a CR that ends
// one piece is held until the next shows whether an LF follows (a list always ends in CR LF, so
// nothing is held at its end).
class LfLineEnds {
public:
    // `bytes` with every CR LF turned into LF, valid until the next call.
    std::string_view convert(std::string_view bytes);

private:
    std::string m_text;
    bool m_heldCr = false;
};

} // namespace orvane::cli
