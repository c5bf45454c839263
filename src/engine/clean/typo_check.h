#pragma once

#include "engine/clean/word_set.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Mistyped mail domains. A domain is taken for a typo of a common mail domain when
//   - its ending is a common slip that no top-level domain has (".con", ".cmo", ".ocm", ".co.uj",
//     ".couk", ...), which is mended first, or
//   - it is one or two edits (a letter left out, added, changed, or two neighbours swapped) from a
//     common mail domain: one for a common domain of 7 characters, two from 8; a shorter one
//     ("me.com", "qq.com") is too near too many real domains to guess at.
// The suggestion is the nearest common domain (the first listed of equally near ones), else the
// domain with its ending mended. A common domain is never a typo.
class TypoCheck {
public:
    // `common` (lower-case) must outlive the check.
    explicit TypoCheck(const WordSet& common);

    // The suggested domain for `domain` (lower-case), or nothing.
    std::optional<std::string> suggest(std::string_view domain) const;

private:
    const WordSet& m_common;
    // Of each common domain, which characters it holds (one bit per letter or digit, one for the
    // rest): a domain holding three characters a common one lacks is three edits from it at least,
    // so most domains are passed over without counting edits.
    std::vector<std::uint64_t> m_characters;
};

// Edits between `a` and `b` (letters left out, added or changed, two neighbours swapped), when at
// most `limit`; else limit + 1.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit);

} // namespace orvane
