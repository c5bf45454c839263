#pragma once

#include "engine/common/text_set.h"
#include "engine/lists/entry_table.h"

namespace orvane {

// A set of entries of one EntryTable, compared exactly (byte for byte, case-sensitive).
using EntrySet = TextSet<EntryTable>;

} // namespace orvane
