/*
 * Keeps excluded lines sorted into three sets: wildcard patterns, domains and exact addresses.
 * readExclusions lowercases each data line of a file and passes it to add, which picks its set.
 * byDomain and byAddress then look a domain or an address up in those sets and return the line
 * that matched.
 */
#include "engine/clean/exclusions.h"

namespace orvane {

void Exclusions::add(std::string_view line) {
    if (line.find('*') != std::string_view::npos) {
        m_patterns.emplace_back(line);
    } else if (line.front() == '@') {
        if (line.size() > 1) {
            m_domains.insert(line.substr(1));
        }
    } else if (line.find('@') == std::string_view::npos) {
        m_domains.insert(line);
    } else {
        m_addresses.insert(line);
    }
}

// The entry that matched is returned with '@' in front.
std::optional<std::string> Exclusions::byDomain(std::string_view domain) const {
    if (const auto listed = m_domains.domainOrParent(domain)) {
        std::string line(1, '@');
        line += *listed;
        return line;
    }
    return std::nullopt;
}

// Exact addresses are checked first. After that, the first pattern in the order added wins.
std::optional<std::string_view> Exclusions::byAddress(std::string_view address) const {
    if (m_addresses.contains(address)) {
        return address;
    }
    for (const std::string& pattern : m_patterns) {
        if (matchesPattern(pattern, address)) {
            return pattern;
        }
    }
    return std::nullopt;
}

std::optional<FileError> readExclusions(const std::string& path, Exclusions& exclusions) {
    std::string bytes;
    if (auto error = readWholeFile(path, bytes)) {
        return error;
    }
    std::string lower;
    // One lowercase buffer is reused for every line.
    forEachDataLine(bytes, [&](std::string_view line) { exclusions.add(lowerInto(lower, line)); });
    return std::nullopt;
}

// The usual greedy match with one point to come back to: at a mismatch, the last "*" takes one more
// character. Linear in practice, at most text times pattern.
bool matchesPattern(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the text.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace orvane
