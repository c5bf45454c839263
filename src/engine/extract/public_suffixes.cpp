#include "engine/extract/public_suffixes.h"

#include <libpsl.h>

#include <array>
#include <cstring>

namespace orvane {

void PublicSuffixList::Free::operator()(psl_ctx_st* list) const {
    psl_free(list);
}

PublicSuffixList::PublicSuffixList() = default;
PublicSuffixList::~PublicSuffixList() = default;
PublicSuffixList::PublicSuffixList(PublicSuffixList&&) noexcept = default;
PublicSuffixList& PublicSuffixList::operator=(PublicSuffixList&&) noexcept = default;

bool PublicSuffixList::load(const std::string& path) {
    m_list.reset(psl_load_file(path.c_str()));
    return loaded();
}

bool PublicSuffixList::isRegistrable(std::string_view domain) const {
    // A domain is at most 253 characters; anything longer is no domain.
    std::array<char, 256> text{};
    if (!m_list || domain.empty() || domain.size() >= text.size()) {
        return false;
    }
    std::memcpy(text.data(), domain.data(), domain.size());
    const std::size_t lastDot = domain.rfind('.');
    if (lastDot == std::string_view::npos) {
        return false; // a top-level domain alone has no label under it
    }
    // The top-level label must be listed itself: without PSL_TYPE_NO_STAR_RULE any unknown ending
    // would count as a suffix.
    const char* topLevel = text.data() + lastDot + 1;
    if (psl_is_public_suffix2(m_list.get(), topLevel, PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) == 0) {
        return false;
    }
    return psl_is_public_suffix2(m_list.get(), text.data(), PSL_TYPE_ICANN) == 0;
}

} // namespace orvane
