#pragma once

#include <memory>
#include <string>
#include <string_view>

struct psl_ctx_st;

namespace orvane {

// Where Debian's publicsuffix package puts the public suffix list, in the compact form libpsl reads.
inline constexpr std::string_view kPublicSuffixListPath = "/usr/share/publicsuffix/public_suffix_list.dafsa";

// The public suffix list (the top-level domains and the suffixes under which names are registered,
// such as "co.uk"), read through libpsl. Only the ICANN part counts: the private part names hosting
// services, not places where mail is delivered. Lookups may run on several threads at once.
class PublicSuffixList {
public:
    PublicSuffixList();
    ~PublicSuffixList();
    PublicSuffixList(PublicSuffixList&&) noexcept;
    PublicSuffixList& operator=(PublicSuffixList&&) noexcept;

    // Reads the list at `path` (the compact form, or the text form of publicsuffix.org). False when it
    // is missing or unreadable; the list then stays empty.
    bool load(const std::string& path);
    bool loaded() const { return m_list != nullptr; }

    // True when `domain` (lower-case ASCII, without a final ".") ends in a listed suffix and has at
    // least one label under it: "example.museum" and "example.co.uk", but neither "co.uk" nor
    // "example.png", whose ending is no top-level domain.
    bool isRegistrable(std::string_view domain) const;

private:
    struct Free {
        void operator()(psl_ctx_st* list) const;
    };
    std::unique_ptr<psl_ctx_st, Free> m_list;
};

} // namespace orvane
