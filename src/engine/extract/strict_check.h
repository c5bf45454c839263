#pragma once

#include "engine/extract/domain_extensions.h"
#include "engine/extract/public_suffixes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane {

// Why a candidate was left out of the list.
enum class DropRule : std::uint8_t {
    DomainTable,  // no extension of the domain table ends it
    CutToFit,     // strict, by the domain table: it ends in an extension only once its last character is cut
    PublicSuffix, // strict: the domain does not end in a public suffix with a label under it
    TooLong,      // strict: more than 254 characters
    LocalPart,    // strict: the part before "@" is empty, begins or ends with ".", or holds ".."
    DomainLabel,  // strict: a label of the domain is empty, longer than 63 characters, holds anything but
                  // letters, digits and hyphens, or begins or ends with a hyphen
    FileName,     // strict: the domain ends like an image or code file ("logo@2x.png", "ver@foo.sty")
    CutFromWord,  // strict: "&", "/", "=", "\" or "'" after a letter or digit cut it out of a longer word
};

// The rule's name in the list of left-out candidates: "domain-table", "cut-to-fit", "public-suffix",
// "too-long", "local-part", "domain-label", "file-name", "cut-from-word".
std::string_view dropRuleName(DropRule rule);

inline constexpr std::size_t kLongestAddress = 254;
inline constexpr std::size_t kLongestLabel = 63;

// "Keep only well-formed addresses": the test a trimmed entry passes instead of the domain table's.
// In this order, the first that fails gives the rule:
//   the whole at most 254 characters (TooLong);
//   the part before "@" a dot-atom: not empty, no "." at either end, no ".." (LocalPart);
//   every label of the domain 1 to 63 letters, digits and inner hyphens (DomainLabel);
//   no image or code file ending as the domain's last label (FileName);
//   not cut out of a longer word (CutFromWord, marked by the scanner);
//   with the public suffix list: the domain ends in a public suffix with a label under it, so that
//   long and new top-level domains (".museum", ".photography") are kept (PublicSuffix); without it,
//   the domain table decides, and the address must end in one of its extensions as it stands: the
//   table's one-character repair would make "logo@2x.pn" of "logo@2x.png" (CutToFit, DomainTable).
// One check per thread: it remembers the list's verdict for each domain met, since a job meets the
// same domains again and again.
class StrictCheck {
public:
    // `suffixes` may be empty (not loaded); both must outlive the check.
    StrictCheck(const ExtensionTable& domains, const PublicSuffixList& suffixes);

    // Nothing when `address` (lower-case, trimmed, one "@") is kept.
    std::optional<DropRule> judge(std::string_view address, bool cutFromWord);

private:
    bool registrable(std::string_view domain);

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    const ExtensionTable& m_domains;
    const PublicSuffixList& m_suffixes;
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> m_verdicts;
};

} // namespace orvane
