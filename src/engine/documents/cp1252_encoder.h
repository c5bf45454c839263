#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Appends the Windows-1252 byte of a Unicode character; a character the code page lacks becomes a
// blank, so that it ends an address candidate rather than joining two.
void appendCp1252(std::string& out, char32_t codePoint);

// Appends UTF-8 text as Windows-1252 (invalid sequences become blanks). ASCII runs are copied whole.
void appendUtf8AsCp1252(std::string& out, std::string_view utf8);

} // namespace orvane
