/*
 * Trims and tests each entry in one pass, so every entry is read once, and records each rejected
 * candidate with its untrimmed text.
 */
#include "engine/extract/candidate_filter.h"

#include "engine/extract/address_scanner.h"

#include <optional>

namespace orvane {

bool filterCandidates(AddressTable& table, const ExtensionTable& domains, StrictCheck* strict,
                      std::vector<Rejection>* rejected, const StepHook& hook) {
    return forEachEntryInSteps(table.size(), hook, [&](std::size_t k) {
        if (table.isSkipped(k)) {
            return;
        }
        // Trimming only moves the span, so this view keeps the untrimmed bytes for the rejection
        // record.
        const std::string_view found = table.entry(k);
        trimEntry(table, k);
        // Trimming a short entry can turn it into the removal mark.
        if (table.isSkipped(k)) {
            return;
        }
        std::optional<DropRule> dropped;
        if (strict != nullptr) {
            dropped = strict->judge(table.entry(k), table.cutFromWord(k));
        } else {
            switch (domains.judge(table.entry(k))) {
            case ExtensionTable::Verdict::Keep:
                break;
            case ExtensionTable::Verdict::Repair:
                // Repair keeps the entry without its last character.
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
    });
}

} // namespace orvane
