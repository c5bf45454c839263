#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets: reading a fuzzed input as parameters and sections, a scratch
// folder for targets that work on files, and the failure report that ends the run.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orvane::fuzz {

// A fuzzed input read from the front: parameter bytes, then sections that end at a NUL byte, then
// the rest. Past the end every byte reads 0 and every section is empty.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte();
    std::string_view section();
    std::string_view rest();

private:
    std::string_view m_bytes;
};

// Prints what was checked, the model's value and the engine's, and aborts (libFuzzer then saves the
// input; a corpus replay fails).
[[noreturn]] void fail(std::string_view what, std::string_view expected, std::string_view got);

// The bytes shown printable: \r, \n, \t, \\, \" and \xNN for the others.
std::string printable(std::string_view bytes);
std::string printable(const std::vector<std::string>& entries);

void expectEqual(std::string_view what, std::string_view expected, std::string_view got);
void expectEqual(std::string_view what, const std::vector<std::string>& expected,
                 const std::vector<std::string>& got);
void expectTrue(std::string_view what, bool condition);

// A folder of this process under the system's temporary folder, emptied on every call and removed
// when the process ends.
const std::string& emptyScratchFolder();

// The files and folders directly in `folder`: name -> bytes (a folder reads "<folder>").
std::map<std::string, std::string> folderContents(const std::string& folder);
void writeBytes(const std::string& path, std::string_view bytes);

} // namespace orvane::fuzz
