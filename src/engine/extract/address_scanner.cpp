#include "engine/extract/address_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_-." and nothing else.
constexpr std::array<bool, 256> kAddressCharacter = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 'A'; c <= 'Z'; ++c) {
        table[c] = true;
    }
    for (std::size_t c = 'a'; c <= 'z'; ++c) {
        table[c] = true;
    }
    for (std::size_t c = '0'; c <= '9'; ++c) {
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

// The left walk also takes "+".
constexpr std::array<bool, 256> kLeftCharacter = [] {
    std::array<bool, 256> table = kAddressCharacter;
    table['+'] = true;
    return table;
}();

inline bool isLeftCharacter(char c) {
    return kLeftCharacter[static_cast<unsigned char>(c)];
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

// The characters a local part may hold (RFC 5322 atext) that the left walk does not take, and the
// backslash of "DOMAIN\user": a candidate that begins right after one of them is the tail of a longer local
// part or word.
constexpr std::array<bool, 256> kWordCutter = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("!#$%&'*/=?^`{|}~\\")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

// "Mary&Jane@", "customer/department@", "fo*o@": the candidate begins right after one of the cutters,
// which itself follows a letter or digit, so the candidate is the tail of a longer word.
bool isCutFromWord(const char* data, std::size_t first) {
    if (first < 2) {
        return false;
    }
    const auto before = static_cast<unsigned char>(data[first - 2]);
    const bool wordCharacter =
        (before >= '0' && before <= '9') || ((before | 0x20) >= 'a' && (before | 0x20) <= 'z');
    return wordCharacter && kWordCutter[static_cast<unsigned char>(data[first - 1])];
}

bool isTrimCharacter(char c) {
    return c == '.' || c == '-' || c == '_';
}

} // namespace

namespace {

#if defined(__SSE2__)
constexpr std::size_t kLanes = 16;

// Bit k is set when byte k of the 16 at `p` is an address character (with `plus`, also when it is
// "+"), so that a walk passes 16 characters with a few instructions and one branch.
inline unsigned addressMask(const char* p, bool plus) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Setting 0x20 folds "A" to "Z" onto "a" to "z" and moves no other byte into that range (bytes
    // from 0x80 on compare as negative and stay out of every range).
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    __m128i mark = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))),
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
    if (plus) {
        mark = _mm_or_si128(mark, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark)));
}
#endif

// The first character of the candidate of the "@" at `at`. Every "@" is itself a delimiter, so the
// walks of neighbouring "@"s never overlap more than the characters between them: the scan stays
// linear in the text. A "+" directly left of the "@" ends the left walk at once; elsewhere it is
// taken, but a candidate never begins with one.
inline std::size_t leftEnd(const char* data, std::size_t at) {
    std::size_t first = at;
    if (first > 0 && data[first - 1] != '+') {
        bool walked = false;
#if defined(__SSE2__)
        // 16 characters at a time while they lie within the text.
        while (!walked && first >= kLanes) {
            const unsigned others = ~addressMask(data + first - kLanes, true) & 0xFFFFu;
            if (others != 0) {
                // Just after the last character that is not taken.
                first = first - kLanes + static_cast<std::size_t>(31 - __builtin_clz(others)) + 1;
                walked = true;
            } else {
                first -= kLanes;
            }
        }
#endif
        while (!walked && first > 0 && isLeftCharacter(data[first - 1])) {
            --first;
        }
        while (data[first] == '+') {
            ++first;
        }
    }
    return first;
}

// One past the last address character from `from` on (`size` when the text ends first).
inline std::size_t rightEnd(const char* data, std::size_t from, std::size_t size) {
    std::size_t end = from;
#if defined(__SSE2__)
    while (end + kLanes <= size) {
        const unsigned others = ~addressMask(data + end, false) & 0xFFFFu;
        if (others != 0) {
            return end + static_cast<std::size_t>(__builtin_ctz(others));
        }
        end += kLanes;
    }
#endif
    while (end < size && isAddressCharacter(data[end])) {
        ++end;
    }
    return end;
}

// Finds the "@"s of a text in order. A text holds about one "@" in a hundred bytes, so a call of
// memchr for each would cost more than the search itself: 64 bytes are compared at once into a bit
// mask, and the "@"s of that block are taken from it one after the other. Near the end of the text,
// where a block would read past it, memchr takes over.
class AtSignFinder {
public:
    AtSignFinder(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    // The first "@" in [from, stop), or kNone. `from` never goes back between calls.
    std::size_t next(std::size_t from, std::size_t stop) {
#if defined(__SSE2__)
        while (from < stop) {
            if (m_block == kNone || from - m_block >= kBlock) { // `from` has left the block held
                if (from + kBlock > m_size) {
                    break;
                }
                m_block = from;
                m_mask = blockMask(m_data + from);
            }
            const std::uint64_t ahead = m_mask >> (from - m_block);
            if (ahead != 0) {
                const std::size_t at = from + static_cast<std::size_t>(__builtin_ctzll(ahead));
                return at < stop ? at : kNone;
            }
            from = m_block + kBlock;
        }
        if (from >= stop) {
            return kNone;
        }
#endif
        const void* hit = std::memchr(m_data + from, '@', stop - from);
        return hit == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(hit) - m_data);
    }

    static constexpr std::size_t kNone = ~std::size_t{0};

private:
#if defined(__SSE2__)
    static constexpr std::size_t kBlock = 64;

    // Bit k is set when byte k of the 64 at `p` is "@".
    static std::uint64_t blockMask(const char* p) {
        const __m128i at = _mm_set1_epi8('@');
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < kBlock / kLanes; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * kLanes));
            const auto lanes = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, at)));
            mask |= lanes << (k * kLanes);
        }
        return mask;
    }

    std::size_t m_block = kNone; // where the block held begins (kNone: none)
    std::uint64_t m_mask = 0;
#endif
    const char* m_data;
    std::size_t m_size;
};

// Examines the "@"s at positions [from, to) of `window.text`, in order, with the step hook called at
// every multiple of kScanStepStride of source position passed. Sets `resumeAt` to the first "@" left
// for the next block (its right walk reaches the end of text that does not end the source), else to
// `to`.
ScanResult scanAtSigns(const ScanWindow& window, std::size_t to, AddressTable& table, const StepHook& hook,
                       std::size_t& resumeAt) {
    const char* data = window.text.data();
    const std::size_t size = window.text.size();
    std::size_t pos = window.from;
    resumeAt = to;
    AtSignFinder atSigns(data, size);
    while (pos < to) {
        const std::uint64_t source = window.offset + pos;
        const std::size_t stop =
            std::min<std::uint64_t>(to, (source / kScanStepStride + 1) * kScanStepStride - window.offset);
        std::size_t from = pos;
        while (from < stop) {
            const std::size_t at = atSigns.next(from, stop);
            if (at == AtSignFinder::kNone) {
                break;
            }
            from = at + 1;

            const std::size_t first = leftEnd(data, at);
            const std::size_t end = rightEnd(data, at + 1, size); // one past the last character
            if (end == size && !window.endsSource) {
                resumeAt = at;
                return ScanResult::Completed;
            }
            const std::size_t length = end - first;
            if (length < 5 || first == at || end == at + 1 || data[at + 1] == '.') {
                continue;
            }
            // Marker test: only with a right delimiter and a left delimiter that has at least twelve
            // characters before it.
            if (end < size && window.offset + first >= kLongMarkerLength && isMarked(data, first - 1)) {
                continue;
            }
            if (table.full()) {
                return ScanResult::TableFull;
            }
            if (table.marksCutWords()) {
                table.appendLowered(window.text.substr(first, length), isCutFromWord(data, first));
            } else {
                table.appendLowered(window.text.substr(first, length));
            }
        }
        pos = stop;
        if ((window.offset + pos) % kScanStepStride == 0 && hook && !hook(window.offset + pos)) {
            return ScanResult::Stopped;
        }
    }
    return ScanResult::Completed;
}

} // namespace

ScanResult scanText(std::string_view text, AddressTable& table, const StepHook& hook) {
    if (hook && !hook(0)) {
        return ScanResult::Stopped;
    }
    std::size_t resumeAt = 0;
    const ScanResult result = scanAtSigns(ScanWindow{text, 0, 0, true}, text.size(), table, hook, resumeAt);
    if (result != ScanResult::Completed) {
        return result;
    }
    // The last call: the length, unless the stride call gave it already (1 for an empty text).
    if (text.size() % kScanStepStride != 0 || text.empty()) {
        if (hook && !hook(std::max<std::size_t>(text.size(), 1))) {
            return ScanResult::Stopped;
        }
    }
    return ScanResult::Completed;
}

BlockScan scanBlock(const ScanWindow& window, AddressTable& table, const StepHook& hook) {
    BlockScan scan;
    scan.result = scanAtSigns(window, window.text.size(), table, hook, scan.resumeAt);
    return scan;
}

std::size_t carryStart(std::string_view text, std::size_t resumeAt) {
    // Back over the run the next block's "@"s may still walk into (or the left walk of the "@" left
    // over), then the characters the marker test reads before it.
    std::size_t start = resumeAt;
    while (start > 0 && isLeftCharacter(text[start - 1])) {
        --start;
    }
    return start > kLongMarkerLength ? start - kLongMarkerLength : 0;
}

bool isCutCharacter(char c) {
    return !isLeftCharacter(c) && c != '@';
}

void trimEntry(AddressTable& table, std::size_t i) {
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

void reformatAddresses(AddressTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        trimEntry(table, i);
    }
}

} // namespace orvane
