#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// domains.ini and the domain extension test as design.md and the engine's header describe them,
// written as plainly as possible: the table is a vector tried in order, one extension at a time.

namespace orvane::fuzz {

struct ModelDomains {
    bool tooManyLines = false;           // more than 500 lines kept
    std::size_t lineCount = 0;           // kept lines, one-character lines included
    std::vector<std::string> extensions; // four characters in file order, then three, then two
};

// Lines end at CR LF, a lone CR or a lone LF; each is lower-cased and dropped when empty, one to six
// spaces, or longer than four characters.
ModelDomains modelDomains(std::string_view bytes);

// The ordered test of one address: a direct match keeps it; otherwise, while not yet matched, a match
// one character before the end drops that character (once). Unmatched: "N". Empty entries and "N"
// stay as they are.
std::string modelDomainTest(std::string address, const std::vector<std::string>& extensions);

} // namespace orvane::fuzz
