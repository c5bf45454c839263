/*
 * Wraps bytes held in memory as an InputStream that copies out as many as asked or as remain,
 * giving 0 once all are given.
 */
#include "engine/extract/input_stream.h"

#include <algorithm>
#include <cstring>

namespace orvane {

InputStream inputOf(std::string_view bytes) {
    return [bytes, position = std::size_t{0}](char* into, std::size_t count) mutable {
        const std::size_t n = std::min(count, bytes.size() - position);
        std::memcpy(into, bytes.data() + position, n);
        position += n;
        return InputRead{n, {}};
    };
}

} // namespace orvane
