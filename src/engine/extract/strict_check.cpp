#include "engine/extract/strict_check.h"

#include "engine/common/text_set.h"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// Endings of image, code and configuration files that are no top-level domain: a candidate ending in
// one is a file name ("logo@2x.png", "ver@foo.sty"), not an address.
constexpr std::array<std::string_view, 46> kFileEndings = {
    "png", "jpg",  "jpeg", "gif", "svg",  "webp", "bmp",  "ico",  "tif",  "tiff", "psd", "eps",
    "sty", "cls",  "tex",  "bst", "bib",  "cfg",  "conf", "ini",  "tmp",  "bak",  "log", "css",
    "js",  "json", "xml",  "yml", "yaml", "txt",  "htm",  "html", "php",  "cpp",  "hpp", "h",
    "c",   "pdf",  "doc",  "exe", "dll",  "dat",  "csv",  "sql",  "lock", "swf",
};

// An ending of at most four characters as one number (its bytes and its length), for a binary search.
constexpr std::uint64_t endingKey(std::string_view ending) {
    std::uint64_t key = ending.size();
    for (const char c : ending) {
        key = (key << 8) | static_cast<unsigned char>(c);
    }
    return key;
}

constexpr auto kFileEndingKeys = [] {
    std::array<std::uint64_t, kFileEndings.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = endingKey(kFileEndings[i]);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}();

bool isFileEnding(std::string_view label) {
    return label.size() <= 4 &&
           std::binary_search(kFileEndingKeys.begin(), kFileEndingKeys.end(), endingKey(label));
}

// Domains remembered per thread: the table starts with this many slots and doubles when half full, up
// to kMostSlots; half full at that size, it starts afresh.
constexpr std::size_t kFirstSlots = std::size_t{1} << 12;
constexpr std::size_t kMostSlots = std::size_t{1} << 16;

// The bytes of a domain: those of its labels (letters, digits, hyphens), the dot, and the rest.
enum DomainByte : std::uint8_t { kOther, kLabel, kDot };
constexpr std::array<std::uint8_t, 256> kDomainBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t c = 'a'; c <= 'z'; ++c) {
        bytes[c] = kLabel;
    }
    for (std::size_t c = '0'; c <= '9'; ++c) {
        bytes[c] = kLabel;
    }
    bytes['-'] = kLabel;
    bytes['.'] = kDot;
    return bytes;
}();

bool wellFormedLabel(std::string_view label) {
    return !label.empty() && label.size() <= kLongestLabel && label.front() != '-' && label.back() != '-';
}

// The length of the local part before the "@" when it is a dot-atom (not empty, no "." at either end,
// no ".."); npos otherwise, or when there is no "@".
std::size_t dotAtomLength(std::string_view address) {
    char previous = '.'; // a leading "." reads as a doubled one
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '@') {
            return i == 0 || previous == '.' ? std::string_view::npos : i;
        }
        if (c == '.' && previous == '.') {
            return std::string_view::npos;
        }
        previous = c;
    }
    return std::string_view::npos;
}

// The last label of `domain` when every label is well formed; nothing otherwise.
std::optional<std::string_view> lastWellFormedLabel(std::string_view domain) {
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        switch (kDomainBytes[static_cast<unsigned char>(domain[i])]) {
        case kLabel:
            break;
        case kDot:
            if (!wellFormedLabel(domain.substr(labelStart, i - labelStart))) {
                return std::nullopt;
            }
            labelStart = i + 1;
            break;
        default:
            return std::nullopt;
        }
    }
    const std::string_view last = domain.substr(labelStart);
    return wellFormedLabel(last) ? std::optional(last) : std::nullopt;
}

} // namespace

std::string_view dropRuleName(DropRule rule) {
    switch (rule) {
    case DropRule::DomainTable:
        return "domain-table";
    case DropRule::CutToFit:
        return "cut-to-fit";
    case DropRule::PublicSuffix:
        return "public-suffix";
    case DropRule::TooLong:
        return "too-long";
    case DropRule::LocalPart:
        return "local-part";
    case DropRule::DomainLabel:
        return "domain-label";
    case DropRule::FileName:
        return "file-name";
    case DropRule::CutFromWord:
        return "cut-from-word";
    }
    return "";
}

StrictCheck::StrictCheck(const ExtensionTable& domains, const PublicSuffixList& suffixes)
    : m_domains(domains), m_suffixes(suffixes) {}

std::optional<DropRule> StrictCheck::judge(std::string_view address, bool cutFromWord) {
    if (address.size() > kLongestAddress) {
        return DropRule::TooLong;
    }
    const std::size_t at = dotAtomLength(address);
    if (at == std::string_view::npos || at > kLongestLocalPart) {
        return DropRule::LocalPart;
    }
    const std::optional<DropRule> domain = domainVerdict(address.substr(at + 1));
    if (domain == DropRule::DomainLabel || domain == DropRule::FileName) {
        return domain;
    }
    if (cutFromWord) {
        return DropRule::CutFromWord;
    }
    if (m_suffixes.loaded()) {
        return domain;
    }
    switch (m_domains.judge(address)) {
    case ExtensionTable::Verdict::Keep:
        return std::nullopt;
    case ExtensionTable::Verdict::Repair:
        return DropRule::CutToFit;
    case ExtensionTable::Verdict::Remove:
        break;
    }
    return DropRule::DomainTable;
}

std::optional<DropRule> StrictCheck::judgeDomain(std::string_view domain) const {
    const std::optional<std::string_view> last = lastWellFormedLabel(domain);
    if (!last) {
        return DropRule::DomainLabel;
    }
    if (isFileEnding(*last)) {
        return DropRule::FileName;
    }
    if (m_suffixes.loaded() && !m_suffixes.isRegistrable(domain)) {
        return DropRule::PublicSuffix;
    }
    return std::nullopt;
}

std::optional<DropRule> StrictCheck::domainVerdict(std::string_view domain) {
    const std::uint64_t hash = textHash(domain) | 1;
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = static_cast<std::size_t>(hash) & mask; m_slots[slot].hash != 0;
             slot = (slot + 1) & mask) {
            const Remembered& known = m_slots[slot];
            if (known.hash == hash &&
                std::string_view(m_texts).substr(known.offset, known.length) == domain) {
                return known.dropped ? std::optional(known.rule) : std::nullopt;
            }
        }
    }
    const std::optional<DropRule> verdict = judgeDomain(domain);
    remember(domain, hash, verdict);
    return verdict;
}

void StrictCheck::remember(std::string_view domain, std::uint64_t hash, std::optional<DropRule> verdict) {
    if (2 * (m_remembered + 1) > m_slots.size()) {
        if (m_slots.size() >= kMostSlots) {
            // As large as it gets: start afresh.
            std::fill(m_slots.begin(), m_slots.end(), Remembered{});
            m_texts.clear();
            m_remembered = 0;
        } else {
            std::vector<Remembered> old(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
            old.swap(m_slots);
            const std::size_t mask = m_slots.size() - 1;
            for (const Remembered& kept : old) {
                if (kept.hash != 0) {
                    std::size_t to = static_cast<std::size_t>(kept.hash) & mask;
                    while (m_slots[to].hash != 0) {
                        to = (to + 1) & mask;
                    }
                    m_slots[to] = kept;
                }
            }
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (m_slots[slot].hash != 0) {
        slot = (slot + 1) & mask;
    }
    // A domain is at most 253 characters here (the address at most 254).
    m_slots[slot] =
        Remembered{hash, static_cast<std::uint32_t>(m_texts.size()), static_cast<std::uint8_t>(domain.size()),
                   verdict.has_value(), verdict.value_or(DropRule::DomainLabel)};
    m_texts.append(domain);
    ++m_remembered;
}

} // namespace orvane
