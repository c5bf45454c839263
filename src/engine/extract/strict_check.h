#pragma once

#include "engine/extract/domain_extensions.h"
#include "engine/extract/public_suffixes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Why a candidate was left out of the list.
enum class DropRule : std::uint8_t {
    DomainTable,  // no extension of the domain table ends it
    CutToFit,     // strict, by the domain table: it ends in an extension only once its last character is cut
    PublicSuffix, // strict: the domain does not end in a public suffix with a label under it
    TooLong,      // strict: more than 254 characters
    LocalPart,    // strict: the part before "@" is empty, longer than 64 characters, begins or ends with
                  // ".", or holds ".."
    DomainLabel,  // strict: a label of the domain is empty, longer than 63 characters, holds anything but
                  // letters, digits and hyphens, or begins or ends with a hyphen
    FileName,     // strict: the domain ends like an image or code file ("logo@2x.png", "ver@foo.sty")
    CutFromWord,  // strict: "\" or a character of a local part that the scan does not take ("&", "/", "=",
                  // "'", "*", "!", "#"...) after a letter or digit cut it out of a longer word
};

// The rule's name in the list of left-out candidates: "domain-table", "cut-to-fit", "public-suffix",
// "too-long", "local-part", "domain-label", "file-name", "cut-from-word".
std::string_view dropRuleName(DropRule rule);

inline constexpr std::size_t kLongestAddress = 254;
inline constexpr std::size_t kLongestLabel = 63;
inline constexpr std::size_t kLongestLocalPart = 64; // RFC 5321, section 4.5.3.1.1

// "Keep only well-formed addresses": the test a trimmed entry passes instead of the domain table's.
// In this order, the first that fails gives the rule:
//   the whole at most 254 characters (TooLong);
//   the part before "@" a dot-atom of at most 64 characters: not empty, no "." at either end, no ".."
//   (LocalPart);
//   every label of the domain 1 to 63 letters, digits and inner hyphens (DomainLabel);
//   no image or code file ending as the domain's last label (FileName);
//   not cut out of a longer word (CutFromWord, marked by the scanner);
//   with the public suffix list: the domain ends in a public suffix with a label under it, so that
//   long and new top-level domains (".museum", ".photography") are kept (PublicSuffix); without it,
//   the domain table decides, and the address must end in one of its extensions as it stands: the
//   table's one-character repair would make "logo@2x.pn" of "logo@2x.png" (CutToFit, DomainTable).
// One check per thread: what depends on the domain alone (its labels, its ending, the list's verdict)
// is remembered per domain, since a job meets the same domains again and again.
class StrictCheck {
public:
    // `suffixes` may be empty (not loaded); both must outlive the check.
    StrictCheck(const ExtensionTable& domains, const PublicSuffixList& suffixes);

    // Nothing when `address` (lower-case, trimmed, one "@") is kept.
    std::optional<DropRule> judge(std::string_view address, bool cutFromWord);

private:
    // What the domain alone decides: DomainLabel, FileName, PublicSuffix (with the list), or nothing.
    std::optional<DropRule> domainVerdict(std::string_view domain);
    std::optional<DropRule> judgeDomain(std::string_view domain) const;
    void remember(std::string_view domain, std::uint64_t hash, std::optional<DropRule> verdict);

    // A remembered domain: its hash (never 0; 0 marks a free slot), its text in m_texts, its verdict.
    struct Remembered {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint8_t length = 0;
        bool dropped = false;
        DropRule rule = DropRule::DomainLabel;
    };

    const ExtensionTable& m_domains;
    const PublicSuffixList& m_suffixes;
    std::vector<Remembered> m_slots; // open addressing, a power of two in size
    std::string m_texts;
    std::size_t m_remembered = 0;
};

} // namespace orvane
