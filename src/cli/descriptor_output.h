#pragma once

#include <array>
#include <streambuf>

namespace orvane::cli {

// Standard output as orvane-cli writes it: a buffered stream over a file descriptor that remembers
// why a write failed (errno), so that a full disk is reported and a closed pipe ends quietly.
class DescriptorOutput final : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) : m_descriptor(descriptor) {
        setp(m_buffer.begin(), m_buffer.end());
    }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first failed write; 0 while every write succeeded.
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool writeAll(const char* data, std::size_t size);

    int m_descriptor;
    int m_error = 0;
    std::array<char, 65536> m_buffer;
};

} // namespace orvane::cli
