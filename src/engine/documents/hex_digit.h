#pragma once

namespace orvane {

// The value of one hexadecimal digit (either letter case), or -1 for any other character; for the
// =XX of quoted-printable, the %XX of links and the &#xXX; of character references.
inline int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace orvane
