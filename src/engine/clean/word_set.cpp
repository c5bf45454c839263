/*
 * Stores each distinct word once in one byte buffer, found by its offset and length. A hash set
 * holds the indices, and a bit filter is checked before the set is asked.
 */
#include "engine/clean/word_set.h"

#include "engine/common/codepage.h"

namespace orvane {

WordSet::WordSet()
    : m_words(std::make_unique<Words>()), m_set(std::make_unique<TextSet<Words>>(*m_words, 64)) {}

// The word is appended first so that the set can compare it by index. A duplicate gets back the
// earlier index, and the append is undone, leaving size() unchanged.
std::size_t WordSet::insert(std::string_view word, std::uint64_t hash) {
    const std::size_t index = m_words->spans.size();
    m_words->spans.emplace_back(static_cast<std::uint32_t>(m_words->bytes.size()),
                                static_cast<std::uint32_t>(word.size()));
    m_words->bytes.append(word);
    const std::size_t held = m_set->insertOrFind(index, hash);
    if (held != index) {
        m_words->spans.pop_back();
        m_words->bytes.resize(m_words->bytes.size() - word.size());
    } else {
        // These must be the same hash bits that mayHold reads. A bit is set only for a word that
        // is kept.
        const std::size_t bit = static_cast<std::size_t>(hash >> 40) & (kFilterBits - 1);
        m_filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    return held;
}

std::optional<std::string_view> WordSet::domainOrParent(std::string_view domain) const {
    while (!domain.empty()) {
        if (contains(domain)) {
            return domain;
        }
        const std::size_t dot = domain.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        // Cutting just past each dot keeps the search to whole labels, and a domain with no dot
        // left ends it.
        domain.remove_prefix(dot + 1);
    }
    return std::nullopt;
}

std::optional<FileError> readWordFile(const std::string& path, WordSet& words) {
    std::string bytes;
    if (auto error = readWholeFile(path, bytes)) {
        return error;
    }
    std::string lower;
    forEachDataLine(bytes, [&](std::string_view line) { words.insert(lowerInto(lower, line)); });
    return std::nullopt;
}

std::string_view lowerInto(std::string& buffer, std::string_view text) {
    buffer.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        buffer[i] = static_cast<char>(kLowerCp1252[static_cast<unsigned char>(text[i])]);
    }
    return buffer;
}

} // namespace orvane
