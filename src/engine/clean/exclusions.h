#pragma once

#include "engine/clean/word_set.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A suppression file: the addresses its owner must not write to. Each line is an address
// ("ann@example.com"), a domain with its subdomains ("@example.com"; a line without "@" is taken as a
// domain too), or a pattern in which "*" stands for any run of characters ("*@*.gov", "test*@*").
// Compared without regard to letter case; "#" starts a comment line.
class Exclusions {
public:
    void add(std::string_view line); // lower-case
    bool empty() const { return m_addresses.size() == 0 && m_domains.size() == 0 && m_patterns.empty(); }

    // The line of the file that excludes `domain` (lower-case) with all its addresses: "@example.com".
    std::optional<std::string> byDomain(std::string_view domain) const;
    // The line that excludes `address` (lower-case) by itself or by a pattern.
    std::optional<std::string_view> byAddress(std::string_view address) const;

private:
    WordSet m_addresses;
    WordSet m_domains;
    std::vector<std::string> m_patterns;
};

std::optional<FileError> readExclusions(const std::string& path, Exclusions& exclusions);

// True when `text` matches `pattern`, "*" matching any run of characters (also none).
bool matchesPattern(std::string_view pattern, std::string_view text);

} // namespace orvane
