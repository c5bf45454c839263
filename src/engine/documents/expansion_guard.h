#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// Counts the bytes that archives and documents expand to while they are decompressed, block by block,
// against the zip-bomb limits (kMaxExpandedBytes, and kMaxExpansionRatio times the packed size once
// past kRatioFloorBytes). One level per open container: the bytes of a member count against the
// container it comes from and against every container around that, so that nested bombs stop too.
// Declared sizes are never trusted: only bytes actually produced are counted.
class ExpansionGuard {
public:
    void clear() {
        m_levels.clear();
        m_passed = false;
    }
    void enter(std::uint64_t packedBytes) { m_levels.push_back({packedBytes, 0}); }
    void leave() { m_levels.pop_back(); }

    // Counts `bytes` more; false with the reason once a limit is passed.
    bool add(std::uint64_t bytes, std::string& reason);
    // A limit was passed since clear(): what is around the member that passed it is a bomb too.
    bool passed() const { return m_passed; }

private:
    struct Level {
        std::uint64_t packed;
        std::uint64_t expanded;
    };
    std::vector<Level> m_levels;
    bool m_passed = false;
};

} // namespace orvane
