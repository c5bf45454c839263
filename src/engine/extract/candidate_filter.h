#pragma once

#include "engine/common/step_hook.h"
#include "engine/extract/address_table.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/strict_check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// A candidate left out of the list: as the scanner found it (before trimming), the rule that dropped
// it and the origin of its entry in the table.
struct Rejection {
    std::string candidate;
    DropRule rule = DropRule::DomainTable;
    std::uint32_t origin = 0;
};

// Trims every entry and tests it, as reformatAddresses() and testDomainExtensions() do one after the
// other, but with the strict check in place of the domain table's test when `strict` is given, and
// every entry the test drops appended to `rejected` when that is given. Removed and empty entries
// are passed over. Hook as in testDomainExtensions(); false stops the pass at once and gives false.
bool filterCandidates(AddressTable& table, const ExtensionTable& domains, StrictCheck* strict,
                      std::vector<Rejection>* rejected, const StepHook& hook = {});

} // namespace orvane
