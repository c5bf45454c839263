#include "engine/extract/strict_check.h"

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

// Verdicts remembered per thread before the table starts afresh.
constexpr std::size_t kRememberedDomains = std::size_t{1} << 16;

bool isLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool wellFormedLabel(std::string_view label) {
    return !label.empty() && label.size() <= kLongestLabel && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), isLabelCharacter);
}

bool wellFormedDomain(std::string_view domain) {
    while (true) {
        const std::size_t dot = domain.find('.');
        if (!wellFormedLabel(domain.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        domain.remove_prefix(dot + 1);
    }
}

bool wellFormedLocalPart(std::string_view local) {
    return !local.empty() && local.front() != '.' && local.back() != '.' &&
           local.find("..") == std::string_view::npos;
}

bool hasFileEnding(std::string_view domain) {
    const std::size_t dot = domain.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    return std::find(kFileEndings.begin(), kFileEndings.end(), last) != kFileEndings.end();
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
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || !wellFormedLocalPart(address.substr(0, at))) {
        return DropRule::LocalPart;
    }
    const std::string_view domain = address.substr(at + 1);
    if (!wellFormedDomain(domain)) {
        return DropRule::DomainLabel;
    }
    if (hasFileEnding(domain)) {
        return DropRule::FileName;
    }
    if (cutFromWord) {
        return DropRule::CutFromWord;
    }
    if (m_suffixes.loaded()) {
        return registrable(domain) ? std::nullopt : std::optional(DropRule::PublicSuffix);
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

bool StrictCheck::registrable(std::string_view domain) {
    if (const auto known = m_verdicts.find(domain); known != m_verdicts.end()) {
        return known->second;
    }
    if (m_verdicts.size() >= kRememberedDomains) {
        m_verdicts.clear();
    }
    const bool verdict = m_suffixes.isRegistrable(domain);
    m_verdicts.emplace(domain, verdict);
    return verdict;
}

} // namespace orvane
