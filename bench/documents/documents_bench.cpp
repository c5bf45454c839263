// Reads every file under the given folders (depth first, in directory order) through one reused
// buffer, hands it to the text-of-a-file reader when the reader asks for the whole file and scans its
// texts, else scans the bytes as they stand: what extraction does with each file. Prints the time,
// the bytes read, the bytes of text scanned and the candidates found.
//
// usage: orvane_documents_bench [--documents] [--decode] FOLDER...

#include "engine/documents/file_text.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/address_table.h"
#include "engine/extract/directory_listing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void listTree(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files) {
    std::vector<std::string> names;
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) {
            continue; // the corpus generator's completion mark
        }
        (entry.is_directory() ? folders : names).push_back(name);
    }
    std::sort(names.begin(), names.end(), orvane::directoryOrderLess);
    std::sort(folders.begin(), folders.end(), orvane::directoryOrderLess);
    for (const std::string& name : names) {
        files.push_back(folder / name);
    }
    for (const std::string& name : folders) {
        listTree(folder / name, files);
    }
}

} // namespace

int main(int argc, char** argv) {
    orvane::TextOptions options;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--documents") {
            options.documents = true;
        } else if (arg == "--decode") {
            options.decode = true;
        } else {
            listTree(arg, files);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    orvane::FileTextReader reader(options);
    orvane::AddressTable table(100'000'000);
    std::string buffer;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesScanned = 0;
    int failed = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
        if (buffer.size() < size) {
            buffer.resize(size);
        }
        in.read(buffer.data(), static_cast<std::streamsize>(size));
        const std::string_view bytes(buffer.data(), size);
        bytesRead += size;
        if (!reader.needsWholeFile(bytes.substr(0, 4096))) {
            bytesScanned += size;
            orvane::scanText(bytes, table);
            continue;
        }
        const orvane::FileTextResult result = reader.read(bytes, [&](const orvane::TextPiece& piece) {
            bytesScanned += piece.text.size();
            return orvane::scanText(piece.text, table) == orvane::ScanResult::Completed;
        });
        if (result.status == orvane::FileTextStatus::Failed) {
            std::fprintf(stderr, "%s: %s %s\n", path.c_str(), result.member.c_str(), result.reason.c_str());
            ++failed;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files, %.1f MB read, %.1f MB of text scanned, %zu candidates, %d failed: %.3f s\n",
                files.size(), static_cast<double>(bytesRead) / 1e6, static_cast<double>(bytesScanned) / 1e6,
                table.size(), failed, seconds);
    return failed == 0 ? 0 : 1;
}
