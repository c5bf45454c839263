#include "engine/extract/public_suffixes.h"

// A build without libpsl: no list can be read, so the strict check keeps to the domain table.

namespace orvane {

void PublicSuffixList::Free::operator()(psl_ctx_st* /*list*/) const {}

PublicSuffixList::PublicSuffixList() = default;
PublicSuffixList::~PublicSuffixList() = default;
PublicSuffixList::PublicSuffixList(PublicSuffixList&&) noexcept = default;
PublicSuffixList& PublicSuffixList::operator=(PublicSuffixList&&) noexcept = default;

bool PublicSuffixList::load(const std::string& /*path*/) {
    return false;
}

bool PublicSuffixList::isRegistrable(std::string_view /*domain*/) const {
    return false;
}

} // namespace orvane
