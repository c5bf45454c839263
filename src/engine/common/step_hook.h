#pragma once

#include <cstdint>
#include <functional>

namespace orvane {

// Progress and cancel for long engine work. Called with the amount of work done so far: first with
// 0, then at a stride (never per byte), last with the total. Returns false to stop the work at once.
// An empty hook means "run to the end, report nothing".
using StepHook = std::function<bool(std::uint64_t done)>;

} // namespace orvane
