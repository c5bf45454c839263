/*
 * Adds produced bytes to every open container level and stops at the first level past a limit,
 * setting m_passed so that enclosing containers count as bombs.
 */
#include "engine/documents/expansion_guard.h"

#include "engine/documents/file_text.h"

namespace orvane {

bool ExpansionGuard::add(std::uint64_t bytes, std::string& reason) {
    for (Level& level : m_levels) {
        level.expanded += bytes;
        if (level.expanded > kMaxExpandedBytes) {
            reason = "expands past 1 GiB (a zip bomb)";
            m_passed = true;
            return false;
        }
        // With 1 MiB packed, 101 MiB expanded is past the floor and 101 MiB / 100 exceeds 1 MiB,
        // so it fails.
        if (level.expanded > kRatioFloorBytes && level.expanded / kMaxExpansionRatio > level.packed) {
            reason = "expands past 100 times its packed size (a zip bomb)";
            m_passed = true;
            return false;
        }
    }
    return true;
}

} // namespace orvane
