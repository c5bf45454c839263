/*
 * A streambuf that buffers up to 64 KiB and writes it to a raw descriptor with write(). The first
 * failing errno is kept and every later write is refused, so error() reports why the output
 * stopped, such as EPIPE for a closed pipe.
 */
#include "cli/descriptor_output.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace orvane::cli {

namespace {

// Every system's write() takes this much in one call (Windows counts in an unsigned int).
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

} // namespace

// The error is sticky: after one failure nothing more is written, so m_error stays the first
// errno.
bool DescriptorOutput::writeAll(const char* data, std::size_t size) {
    if (m_error != 0) {
        return false;
    }
    while (size > 0) {
        // Each call is capped at 1 GiB and retried on EINTR; partial writes advance through the
        // data until all of it is out.
        const auto written =
            ::write(m_descriptor, data, static_cast<unsigned>(std::min(size, kLargestWrite)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int DescriptorOutput::sync() {
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The put area is reset even when the write failed, so the buffered bytes are dropped rather
    // than retried.
    setp(m_buffer.begin(), m_buffer.end());
    return written ? 0 : -1;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    // sync has just emptied the buffer, so there is room for c; an eof argument only flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize size) {
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    // A piece that fits is only copied. A larger one (say 200 bytes with 100 free) flushes the
    // buffer first and then goes out directly, keeping the byte order; 0 tells the ostream that
    // the write failed.
    if (size <= room) {
        traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // Large pieces go straight out after what is buffered.
    if (sync() != 0 || !writeAll(data, static_cast<std::size_t>(size))) {
        return 0;
    }
    return size;
}

} // namespace orvane::cli
