// Windows-1252 text as UTF-8 on Windows, through the system's code page 1252 (which maps the five
// bytes it leaves undefined to the control characters of the same number, so no byte is lost).
#include "engine/common/csv_text.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <climits>

namespace orvane {

std::string utf8FromCp1252(std::string_view bytes) {
    std::string text;
    std::wstring wide;
    // In pieces that the system's int sizes take.
    constexpr std::size_t kPiece = std::size_t{1} << 28;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        const int length = static_cast<int>(piece.size());
        wide.resize(piece.size());
        const int got = ::MultiByteToWideChar(1252, 0, piece.data(), length, wide.data(), length);
        wide.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        text += utf8Text(wide);
    }
    return text;
}

} // namespace orvane
