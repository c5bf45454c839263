// Conversions between Orvane's UTF-8 paths and the UTF-16 paths of the Windows calls.
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <climits>

namespace orvane {

namespace {

// Paths at least this long get the "\\?\" prefix: the usual limit is MAX_PATH (260) characters
// with the final zero, and 12 less for a folder, which must leave room for an 8.3 name in it.
constexpr std::size_t kLongPath = MAX_PATH - 12;

bool isSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The absolute form of `path`, with "." and ".." resolved, as GetFullPathNameW makes it.
std::optional<std::wstring> fullPath(const std::wstring& path) {
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    while (size > 0) {
        std::wstring full(size, L'\0');
        const DWORD got = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (got == 0) {
            break;
        }
        if (got < size) {
            full.resize(got);
            return full;
        }
        size = got;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::wstring> wideText(std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
    return wide;
}

std::string utf8Text(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::string();
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::optional<std::wstring> widePath(std::string_view path) {
    std::optional<std::wstring> wide = wideText(path);
    if (!wide) {
        return std::nullopt;
    }
    for (wchar_t& c : *wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (wide->starts_with(LR"(\\?\)") || wide->size() < kLongPath) {
        return wide;
    }
    // Long: the prefix takes the path as it stands, so it must be absolute and normal first.
    std::optional<std::wstring> full = fullPath(*wide);
    if (!full || full->starts_with(LR"(\\?\)") || full->starts_with(LR"(\\.\)")) {
        return full ? full : wide;
    }
    if (full->size() > 2 && isSlash((*full)[0]) && isSlash((*full)[1])) {
        return LR"(\\?\UNC\)" + full->substr(2); // \\server\share\...
    }
    return LR"(\\?\)" + *full;
}

std::string systemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        message = utf8Text(std::wstring_view(text, length));
    }
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) {
        message = "system error " + std::to_string(code);
    }
    return message;
}

} // namespace orvane
