/*
 * Creates a temporary folder with a random name open to its owner only, builds paths in it, writes
 * fixture files and subfolders, and removes the whole tree on destruction; readFile and fileExists
 * read back what tests leave.
 */
#include "support/temp_folder.h"

#include "engine/common/path_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace orvane::test {

TempFolder::TempFolder() {
    // A name no other folder has, made by this call alone (as mkdtemp() would, on every system), and
    // open to its owner only.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name exists or on error, so a clash tries another
    // name; after 100 failures the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // Eight hex digits, e.g. 43981 gives orvane-test-0000abcd.
        std::snprintf(name, sizeof name, "orvane-test-%08x", static_cast<unsigned>(random()));
        const std::filesystem::path candidate = base / name;
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            // replace leaves exactly owner read, write and execute; a failure here is ignored and
            // the folder is still used.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Make read-only leftovers of failure tests removable again.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
        // add grants the owner rights without removing any, so read-only files and locked folders
        // can be emptied by remove_all.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    // The iterator yields only entries inside m_path, so the folder itself gets its rights
    // separately.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // All errors are swallowed, so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::file(std::string_view name) const {
    return pathInFolder(m_path, name); // with the folder's own separator ("\\" on Windows)
}

std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
    const std::string path = file(name);
    // trunc replaces an existing file; binary keeps the bytes untranslated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path);
    }
    return path;
}

std::string TempFolder::folder(std::string_view name) const {
    const std::string path = file(name);
    // Also makes missing parents, does nothing for an existing folder, and throws on failure.
    std::filesystem::create_directories(path);
    return path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    // An error, such as a refused permission, counts as not existing.
    return std::filesystem::exists(path, ignored);
}

} // namespace orvane::test
