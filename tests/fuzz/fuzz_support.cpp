/*
 * Implements the shared fuzz helpers. InputReader consumes the input from the front, and the
 * expect functions turn any mismatch into a printable report through fail. A process-wide scratch
 * folder, with helpers to write and read files, serves the targets that work on files. The
 * reader's three calls share one view, so the order of calls decides which bytes each one gets.
 * The scratch folder is made on the first call of emptyScratchFolder and removed by its static
 * destructor when the process exits normally.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace orvane::fuzz {

std::uint8_t InputReader::byte() {
    if (m_bytes.empty()) {
        return 0;
    }
    const auto value = static_cast<std::uint8_t>(m_bytes.front());
    m_bytes.remove_prefix(1);
    return value;
}

std::string_view InputReader::section() {
    const std::size_t end = m_bytes.find('\0');
    const std::string_view taken = m_bytes.substr(0, end);
    // With no NUL the whole remainder is the section and nothing is left. With a NUL, the NUL is
    // consumed too, so "ab\0cd" yields "ab" and leaves "cd".
    m_bytes.remove_prefix(end == std::string_view::npos ? m_bytes.size() : end + 1);
    return taken;
}

std::string_view InputReader::rest() {
    const std::string_view taken = m_bytes;
    // After this call, byte reads 0 and section and rest return empty views.
    m_bytes = {};
    return taken;
}

std::string printable(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (u < 0x20 || u >= 0x7F) {
            // Five characters hold the four of "\xNN" plus the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            text += hex;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string printable(const std::vector<std::string>& entries) {
    std::string text = "{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each entry is quoted, so an empty entry shows as "" rather than vanishing from the list.
        text += (i == 0 ? "" : ", ") + printable(entries[i]);
    }
    return text + "}";
}

void fail(std::string_view what, std::string_view expected, std::string_view got) {
    // The views are not NUL-terminated, so each is printed with an explicit length through %.*s.
    std::fprintf(stderr, "\nEngine and model differ: %.*s\n  model:  %.*s\n  engine: %.*s\n",
                 static_cast<int>(what.size()), what.data(), static_cast<int>(expected.size()),
                 expected.data(), static_cast<int>(got.size()), got.data());
    std::abort();
}

void expectEqual(std::string_view what, std::string_view expected, std::string_view got) {
    if (expected != got) {
        fail(what, printable(expected), printable(got));
    }
}

// Whole lists are compared, so the report shows both full lists rather than the first differing
// entry.
void expectEqual(std::string_view what, const std::vector<std::string>& expected,
                 const std::vector<std::string>& got) {
    if (expected != got) {
        fail(what, printable(expected), printable(got));
    }
}

void expectTrue(std::string_view what, bool condition) {
    if (!condition) {
        fail(what, "true", "false");
    }
}

namespace {

class ScratchFolder {
public:
    // Tries up to 100 random names. create_directory returns false when the name already exists,
    // so a folder left by another process is never reused.
    ScratchFolder() {
        // A name no other folder has, made by this call alone.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, "orvane-fuzz-%08x", static_cast<unsigned>(random()));
            std::error_code error;
            if (std::filesystem::create_directory(base / name, error)) {
                m_path = (base / name).string();
                return;
            }
        }
        // After 100 failed attempts the run cannot go on, so it aborts.
        std::fprintf(stderr, "cannot create a scratch folder in %s\n", base.string().c_str());
        std::abort();
    }
    // Uses the error_code overload so the destructor does not throw during process exit.
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so that exactly one object removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

const std::string& emptyScratchFolder() {
    // The static local is created on the first call; later calls reuse the same folder.
    static const ScratchFolder folder;
    // Only the contents are removed and the folder itself stays. This remove_all has no
    // error_code, so a failure throws.
    for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
        std::filesystem::remove_all(item.path());
    }
    return folder.path();
}

std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        // Subfolders are not read; they are marked by name only.
        if (item.is_directory()) {
            contents[name] = "<folder>";
            continue;
        }
        // Binary mode keeps the bytes as stored, CR LF included, for exact comparison with the
        // model.
        std::ifstream in(item.path(), std::ios::binary);
        contents[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}

void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a failed open or a short write prints the
    // reason and aborts.
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
}

} // namespace orvane::fuzz
