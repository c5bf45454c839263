#pragma once

#include "engine/common/file_io.h"
#include "engine/common/text_set.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A set of words (role names, domains) over one buffer: each word is stored once and keeps its index,
// so that a word can stand for itself in tables by number. Lookups hash the text once.
class WordSet {
public:
    WordSet();

    // Adds `word` unless an equal word is held; the index of the word held for it.
    std::size_t insert(std::string_view word) { return insert(word, textHash(word)); }
    // The same with the word's textHash() computed beforehand, and that slot fetched early (a big
    // set's lookups wait on memory: asked ahead, the waits of many overlap).
    std::size_t insert(std::string_view word, std::uint64_t hash);
    void prefetch(std::uint64_t hash) const { m_set->prefetch(hash); }
    bool contains(std::string_view word) const {
        const std::uint64_t hash = textHash(word);
        return mayHold(hash) && m_set->contains(word, hash);
    }
    // The held domain that `domain` is or lies under, as the end of `domain`: "a.b.example.com" finds
    // "example.com" (or "b.example.com" when that is held), never "ample.com".
    std::optional<std::string_view> domainOrParent(std::string_view domain) const;

    std::size_t size() const { return m_words->spans.size(); }
    std::string_view word(std::size_t index) const { return m_words->entry(index); }

private:
    // A bit per slice of hashes, set for every word held: most words looked up and not held are told
    // apart here, in a table small enough to stay in the processor's cache, without a visit to the
    // set's slots far away in memory.
    static constexpr std::size_t kFilterBits = std::size_t{1} << 18;
    bool mayHold(std::uint64_t hash) const {
        const std::size_t bit = static_cast<std::size_t>(hash >> 40) & (kFilterBits - 1);
        return (m_filter[bit / 64] >> (bit % 64) & 1) != 0;
    }

    struct Words {
        std::string bytes;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> spans; // offset, length
        std::string_view entry(std::size_t index) const {
            return std::string_view(bytes).substr(spans[index].first, spans[index].second);
        }
    };
    std::unique_ptr<Words> m_words;
    std::unique_ptr<TextSet<Words>> m_set;
    std::vector<std::uint64_t> m_filter = std::vector<std::uint64_t>(kFilterBits / 64);
};

// The words of a data file: one per line (CR LF, CR or LF), blanks at either end trimmed, lower-cased
// (Windows-1252), empty lines and lines starting with "#" left out. Calls add(word) for each.
template <typename Add> void forEachDataLine(std::string_view bytes, Add add) {
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(begin, end - begin);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#') {
            line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
            add(line);
        }
        begin = end + 1;
    }
}

// Reads a data file into `words` (lower-cased). A missing or unreadable file gives its error.
std::optional<FileError> readWordFile(const std::string& path, WordSet& words);

// Lower-cases (Windows-1252) `text` into `buffer`, reusing its room; the view of the result.
std::string_view lowerInto(std::string& buffer, std::string_view text);

} // namespace orvane
