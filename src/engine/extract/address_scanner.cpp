#include "engine/extract/address_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvane {

namespace {

// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_-." and nothing else.
constexpr std::array<bool, 256> kAddressCharacter = [] {
    std::array<bool, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = true;
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = true;
    }
    table['_'] = true;
    table['-'] = true;
    table['.'] = true;
    return table;
}();

inline bool isAddressCharacter(char c) {
    return kAddressCharacter[static_cast<unsigned char>(c)];
}

// Header tokens that end exactly at a candidate's left delimiter. The longer header phrases are held
// as their last 13 characters, so one 13-character window covers all of them.
constexpr std::string_view kLongMarkers[] = {
    "Message-ID: <", "Message-id: <", "Message ID: <", "Message id: <", "Message Id: <", "Message-Id: <",
    "ith SMTP id <", "th ESMTP id <", "n-Reply-To: <", "n-reply-to: <", "References: <",
};
constexpr std::string_view kIdentMarker = "(IDENT:";
constexpr std::string_view kTitleMarker = "title=";
constexpr std::size_t kLongMarkerLength = 13;

// Compares the text ending at `end` (inclusive, 0-based) with `marker`, reading CR as a blank: a
// header broken as "References:" CR "<" still matches.
bool endsWithMarker(const char* text, std::size_t end, std::string_view marker) {
    const char* window = text + end + 1 - marker.size();
    for (std::size_t i = 0; i < marker.size(); ++i) {
        const char c = window[i] == '\r' ? ' ' : window[i];
        if (c != marker[i]) {
            return false;
        }
    }
    return true;
}

// `delimiter` is the 0-based position of the left delimiter; the caller guarantees at least 12
// characters before it.
bool isMarked(const char* text, std::size_t delimiter) {
    switch (text[delimiter]) {
    case '<':
        for (const std::string_view marker : kLongMarkers) {
            if (endsWithMarker(text, delimiter, marker)) {
                return true;
            }
        }
        return false;
    case ':':
        return endsWithMarker(text, delimiter, kIdentMarker);
    case '=':
        return endsWithMarker(text, delimiter, kTitleMarker);
    default:
        return false;
    }
}

bool isTrimCharacter(char c) {
    return c == '.' || c == '-' || c == '_';
}

} // namespace

ScanResult scanText(std::string_view text, AddressTable& table, const StepHook& hook) {
    if (hook && !hook(0)) {
        return ScanResult::Stopped;
    }
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t chunkStart = 0;
    while (chunkStart < size) {
        const std::size_t chunkEnd = std::min(size, chunkStart + kScanStepStride);
        std::size_t from = chunkStart;
        while (from < chunkEnd) {
            const void* hit = std::memchr(data + from, '@', chunkEnd - from);
            if (hit == nullptr) {
                break;
            }
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            from = at + 1;

            // Every "@" is itself a delimiter, so the walks of neighbouring "@"s never overlap more
            // than the characters between them: the scan stays linear in the text.
            std::size_t first = at; // first character of the candidate
            while (first > 0 && isAddressCharacter(data[first - 1])) {
                --first;
            }
            std::size_t end = at + 1; // one past the last character
            while (end < size && isAddressCharacter(data[end])) {
                ++end;
            }
            const std::size_t length = end - first;
            if (length < 5 || first == at || end == at + 1 || data[at + 1] == '.') {
                continue;
            }
            // Marker test: only with a right delimiter and a left delimiter that has at least twelve
            // characters before it.
            if (end < size && first >= kLongMarkerLength && isMarked(data, first - 1)) {
                continue;
            }
            if (table.full()) {
                return ScanResult::TableFull;
            }
            table.appendLowered(text.substr(first, length));
        }
        chunkStart = chunkEnd;
        if (hook && !hook(chunkEnd)) {
            return ScanResult::Stopped;
        }
    }
    if (size == 0 && hook && !hook(1)) {
        return ScanResult::Stopped;
    }
    return ScanResult::Completed;
}

void reformatAddresses(AddressTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        while (!table.isSkipped(i)) {
            const std::string_view entry = table.entry(i);
            if (isTrimCharacter(entry.front())) {
                if (entry.size() > 6) {
                    table.dropFront(i, 1);
                } else {
                    table.remove(i);
                }
            } else if (isTrimCharacter(entry.back())) {
                if (entry.size() > 6) {
                    table.dropBack(i, 1);
                } else {
                    table.remove(i);
                }
            } else {
                break;
            }
        }
    }
}

} // namespace orvane
