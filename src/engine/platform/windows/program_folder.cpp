/*
 * Finds the folder of the running executable as UTF-8 text, growing the buffer until the whole
 * path from GetModuleFileNameW fits, and gives empty text when the call fails or the path has no
 * slash.
 */
#include "engine/common/program_folder.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

namespace orvane {

std::string runningProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (size == 0) {
            return {};
        }
        // A result as long as the buffer means the path was cut short, so the buffer doubles (260,
        // 520, 1040, …) and the call is made again.
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t folderEnd = path.find_last_of(L"\\/");
    return folderEnd == std::wstring::npos ? std::string()
                                           : utf8Text(std::wstring_view(path).substr(0, folderEnd));
}

} // namespace orvane
