/*
 * Suggests the common mail domain that a typed domain was likely meant to be. A known slipped
 * ending is mended first, and then each common domain close enough in length and characters is
 * compared by edit distance, keeping the nearest. The constructor builds one character mask per
 * common domain, in the WordSet's order, so suggest can pass over most of them with a few bit
 * counts.
 */
#include "engine/clean/typo_check.h"

#include <algorithm>
#include <array>
#include <bit>

namespace orvane {

namespace {

struct EndingSlip {
    std::string_view typed;
    std::string_view meant;
};

// Slips at the end of a domain that no top-level domain has.
constexpr std::array<EndingSlip, 22> kEndingSlips{{
    {".con", ".com"},     {".cmo", ".com"},     {".ocm", ".com"},      {".vom", ".com"},
    {".xom", ".com"},     {".comm", ".com"},    {".coom", ".com"},     {".cim", ".com"},
    {".cpm", ".com"},     {".clm", ".com"},     {".om", ".com"},       {".c0m", ".com"},
    {".ne", ".net"},      {".nte", ".net"},     {".nett", ".net"},     {".co.uj", ".co.uk"},
    {".co.ul", ".co.uk"}, {".co.ik", ".co.uk"}, {".co.ukk", ".co.uk"}, {".couk", ".co.uk"},
    {".co.k", ".co.uk"},  {".cok", ".co.uk"},
}};

std::size_t allowedEdits(std::size_t commonLength) {
    if (commonLength >= 8) {
        return 2;
    }
    // Common domains of 6 characters or fewer get no edits, so distance never suggests them.
    return commonLength == 7 ? 1 : 0;
}

std::uint64_t charactersOf(std::string_view text) {
    std::uint64_t mask = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters take bits 0 to 25 and digits bits 26 to 35; any other byte takes 36 plus its low
        // four bits, so '.' (0x2E) sets bit 50.
        mask |= std::uint64_t{1} << (byte >= 'a' && byte <= 'z'   ? byte - 'a'
                                     : byte >= '0' && byte <= '9' ? 26 + (byte - '0')
                                                                  : 36 + (byte & 15));
    }
    return mask;
}

} // namespace

TypoCheck::TypoCheck(const WordSet& common) : m_common(common) {
    m_characters.reserve(common.size());
    for (std::size_t k = 0; k < common.size(); ++k) {
        m_characters.push_back(charactersOf(common.word(k)));
    }
}

std::optional<std::string> TypoCheck::suggest(std::string_view domain) const {
    if (domain.empty() || m_common.contains(domain)) {
        return std::nullopt;
    }
    std::string mended;
    for (const EndingSlip& slip : kEndingSlips) {
        // The first slip that ends the domain wins, and at least one character must stay before
        // it: "gmail.con" becomes "gmail.com".
        if (domain.size() > slip.typed.size() && domain.ends_with(slip.typed)) {
            mended.assign(domain.substr(0, domain.size() - slip.typed.size()));
            mended += slip.meant;
            break;
        }
    }
    const std::string_view looked = mended.empty() ? domain : std::string_view(mended);
    if (!mended.empty() && m_common.contains(looked)) {
        return mended;
    }
    // best starts at 3, so allowed is 2 at most; each later match must beat it by one edit, which
    // keeps the first listed of equally near domains.
    std::size_t best = 3;
    std::optional<std::size_t> nearest;
    const std::uint64_t characters = charactersOf(looked);
    for (std::size_t k = 0; k < m_common.size(); ++k) {
        const std::string_view common = m_common.word(k);
        const std::size_t allowed = std::min(allowedEdits(common.size()), best - 1);
        // Each character that one side holds and the other lacks costs at least one edit, as does
        // each character of length difference, so any of these over the limit rules the common
        // domain out.
        if (allowed == 0 ||
            (common.size() > looked.size() ? common.size() - looked.size() : looked.size() - common.size()) >
                allowed ||
            static_cast<std::size_t>(std::popcount(characters & ~m_characters[k])) > allowed ||
            static_cast<std::size_t>(std::popcount(m_characters[k] & ~characters)) > allowed) {
            continue;
        }
        const std::size_t edits = editDistance(looked, common, allowed);
        if (edits <= allowed) {
            best = edits;
            nearest = k;
        }
    }
    if (nearest) {
        return std::string(m_common.word(*nearest));
    }
    if (!mended.empty()) {
        return mended;
    }
    return std::nullopt;
}

// Optimal string alignment distance over three rows of at most 256 cells (a domain has at most 253
// characters) used in turn, stopped as soon as a whole row is over the limit.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t over = limit + 1;
    if (a.size() > 255 || b.size() > 255) {
        return a == b ? 0 : over;
    }
    std::array<std::array<std::uint16_t, 256>, 3> rows;
    for (std::size_t j = 0; j <= b.size(); ++j) {
        rows[0][j] = static_cast<std::uint16_t>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::uint16_t* const row = rows[i % 3].data();
        const std::uint16_t* const previous = rows[(i - 1) % 3].data();
        // (i + 1) % 3 equals (i - 2) % 3, the row two back that a swap reads.
        const std::uint16_t* const before = rows[(i + 1) % 3].data(); // row i - 2
        row[0] = static_cast<std::uint16_t>(i);
        std::uint16_t smallest = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            int cell = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
            // Two swapped neighbours count as one edit: "gmial" against "gmail" costs 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                cell = std::min(cell, before[j - 2] + 1);
            }
            row[j] = static_cast<std::uint16_t>(cell);
            smallest = std::min(smallest, row[j]);
        }
        // Cells of later rows grow from these by zero or one, so once a whole row is over the
        // limit, the distance stays over it.
        if (smallest > limit) {
            return over;
        }
    }
    // Capped at limit + 1, so every distance over the limit reads the same.
    return std::min<std::size_t>(rows[a.size() % 3][b.size()], over);
}

} // namespace orvane
