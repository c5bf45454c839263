// Memory pages on Windows: VirtualAlloc reserves and commits the block at once. Large pages are
// locked in memory and need the "Lock pages in memory" right; a user who holds it gets them, everyone
// else plain pages (Windows has no transparent huge pages to ask for).
#include "engine/platform/memory_pages.h"

#include <windows.h>

namespace orvane {

namespace {

// The large page size when this process may use large pages (the right is turned on here), else 0.
std::size_t usableLargePageSize() {
    const std::size_t size = ::GetLargePageMinimum();
    if (size == 0 || kHugePageSize % size != 0) {
        return 0;
    }
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return 0;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = false;
    if (::LookupPrivilegeValueW(nullptr, L"SeLockMemoryPrivilege", &privileges.Privileges[0].Luid)) {
        // Succeeds without enabling anything when the right is not held: the error says which.
        enabled = ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                  ::GetLastError() == ERROR_SUCCESS;
    }
    ::CloseHandle(token);
    return enabled ? size : 0;
}

} // namespace

void* mapHugePages(std::size_t bytes) {
    static const std::size_t largePage = usableLargePageSize();
    if (largePage != 0) {
        if (void* block =
                ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE)) {
            return block;
        }
    }
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void adviseHugePages(void*, std::size_t) {}

void unmapHugePages(void* block, std::size_t) {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace orvane
