#include "engine/common/temporary_names.h"

#include <cstring>

namespace orvane {

namespace {

bool isNameLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

long temporaryNameWriter(std::string_view name) {
    if (!isTemporaryName(name)) {
        return 0;
    }
    name.remove_prefix(std::strlen(kTemporaryPrefix));
    long pid = 0;
    for (std::size_t i = 0; i < name.size() && isDigit(name[i]); ++i) {
        pid = pid * 10 + (name[i] - '0');
        if (pid > 0x3fffffff) {
            return 0;
        }
    }
    return name.size() == kTemporaryLetters ? 0 : pid;
}

bool isTemporaryName(std::string_view name) {
    const std::size_t prefix = std::strlen(kTemporaryPrefix);
    if (!name.starts_with(kTemporaryPrefix) || name.size() < prefix + kTemporaryLetters) {
        return false;
    }
    std::string_view rest = name.substr(prefix);
    const std::string_view letters = rest.substr(rest.size() - kTemporaryLetters);
    for (const char c : letters) {
        if (!isNameLetter(c)) {
            return false;
        }
    }
    rest.remove_suffix(kTemporaryLetters);
    if (rest.empty()) {
        return true; // the older form, without the process id
    }
    // "<pid>-": one to ten digits, not starting with 0.
    if (rest.size() < 2 || rest.size() > 11 || rest.back() != '-' || rest.front() == '0') {
        return false;
    }
    rest.remove_suffix(1);
    for (const char c : rest) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace orvane
