#include "engine/extract/candidate_filter.h"

#include "engine/extract/address_scanner.h"

#include <optional>

namespace orvane {

bool filterCandidates(AddressTable& table, const ExtensionTable& domains, StrictCheck* strict,
                      std::vector<Rejection>* rejected, const StepHook& hook) {
    const std::size_t count = table.size();
    if (hook && !hook(0)) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0 && k % kEntryStepStride == 0 && hook && !hook(k)) {
            return false;
        }
        if (table.isSkipped(k)) {
            continue;
        }
        const std::string_view found = table.entry(k);
        trimEntry(table, k);
        if (table.isSkipped(k)) {
            continue;
        }
        std::optional<DropRule> dropped;
        if (strict != nullptr) {
            dropped = strict->judge(table.entry(k), table.cutFromWord(k));
        } else {
            switch (domains.judge(table.entry(k))) {
            case ExtensionTable::Verdict::Keep:
                break;
            case ExtensionTable::Verdict::Repair:
                table.dropBack(k, 1);
                break;
            case ExtensionTable::Verdict::Remove:
                dropped = DropRule::DomainTable;
                break;
            }
        }
        if (dropped) {
            if (rejected != nullptr) {
                rejected->push_back(Rejection{std::string(found), *dropped, table.origin(k)});
            }
            table.remove(k);
        }
    }
    return !(count != 0 && hook && !hook(count));
}

} // namespace orvane
