/*
 * Builds the lookup table of domain extensions from domains.ini and uses it to keep, shorten or
 * remove each address of an AddressTable. DomainLineReader takes the file's bytes in pieces of any
 * size, keeps the short lines lower-cased and watches the line capacity. outcomeOf turns the
 * reader into a DomainLoadOutcome whose ExtensionTable orders the extensions by length and hashes
 * them with open addressing. judge then needs only six lookups per address, and
 * testDomainExtensions applies its verdict to each entry in place.
 */
#include "engine/extract/domain_extensions.h"

#include "engine/common/codepage.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

// Extensions are 2 to 4 bytes: the bytes and the length make one 64-bit key that is never 0.
std::uint64_t keyOf(std::string_view extension) {
    // Byte i goes to bits 8i to 8i+7, below the length from bit 32 up, so extensions of different
    // lengths never share a key.
    std::uint64_t key = static_cast<std::uint64_t>(extension.size()) << 32;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(extension[i])) << (8 * i);
    }
    return key;
}

std::size_t slotOf(std::uint64_t key, std::size_t slots) {
    // Multiplies by a fixed odd constant and keeps the bits from bit 40 up, which every byte of
    // the key reaches; the mask needs slots to be a power of two (2048 slots give an 11-bit
    // index).
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
}

// Collects the kept lines of domains.ini from bytes handed over piece by piece. Only the first five
// bytes of a line are held: anything longer is dropped anyway.
class DomainLineReader {
public:
    void feed(std::string_view bytes) {
        for (const char c : bytes) {
            // m_afterCr persists between feed calls, so a CR at the end of one chunk and an LF at
            // the start of the next still end only one line.
            if (m_afterCr) {
                m_afterCr = false;
                if (c == '\n') {
                    continue; // the LF of a CR LF
                }
            }
            if (c == '\r' || c == '\n') {
                endLine();
                m_afterCr = c == '\r';
                continue;
            }
            // Bytes past the fifth are only counted: a length over 4 drops the line in endLine
            // whatever it holds.
            if (m_length < m_head.size()) {
                m_head[m_length] = lowerCp1252(c);
            }
            ++m_length;
        }
    }

    void finish() {
        // A last line without a line end is kept; a file that ends with a line end adds nothing
        // more here.
        if (m_length > 0) {
            endLine();
        }
    }

    const std::vector<std::string>& lines() const { return m_lines; }
    bool overflowed() const { return m_overflowed; }

private:
    void endLine() {
        const std::size_t length = m_length;
        m_length = 0;
        // One-character lines pass this test and are stored, so lineCount counts them even though
        // the table leaves them out.
        if (length == 0 || length > 4) {
            return;
        }
        const std::string_view line(m_head.data(), length);
        if (line.find_first_not_of(' ') == std::string_view::npos) {
            return; // one to four blanks (five and six are longer than four anyway)
        }
        // The 501st kept line sets the flag instead of being stored; later lines are still read
        // but never stored.
        if (m_lines.size() == kDomainLineCapacity) {
            m_overflowed = true;
            return;
        }
        m_lines.emplace_back(line);
    }

    std::array<char, 5> m_head{};
    std::size_t m_length = 0;
    bool m_afterCr = false;
    bool m_overflowed = false;
    std::vector<std::string> m_lines;
};

DomainLoadOutcome outcomeOf(const DomainLineReader& reader) {
    DomainLoadOutcome outcome;
    if (reader.overflowed()) {
        outcome.status = DomainLoadStatus::TooManyLines;
        // The table stays empty here; the count only tells that the capacity was passed.
        outcome.lineCount = kDomainLineCapacity + 1;
        return outcome;
    }
    outcome.table = ExtensionTable(reader.lines());
    outcome.lineCount = reader.lines().size();
    return outcome;
}

} // namespace

ExtensionTable::ExtensionTable() {
    m_positions.fill(kNone);
}

ExtensionTable::ExtensionTable(const std::vector<std::string>& lines) : ExtensionTable() {
    // Positions are indices into m_extensions, so a lower position means earlier in test order.
    // Example: the lines "co", "com", "info" give info 0, com 1, co 2. One-character lines match
    // no length and are left out.
    for (std::size_t length = 4; length >= 2; --length) {
        for (const std::string& line : lines) {
            if (line.size() == length) {
                m_extensions.push_back(line);
            }
        }
    }
    for (std::size_t position = 0; position < m_extensions.size(); ++position) {
        const std::uint64_t key = keyOf(m_extensions[position]);
        std::size_t slot = slotOf(key, kSlots);
        // Linear probing: at most 500 keys in 2048 slots leave an empty slot to reach, so the loop
        // always ends.
        while (m_keys[slot] != 0 && m_keys[slot] != key) {
            slot = (slot + 1) & (kSlots - 1);
        }
        if (m_keys[slot] == 0) { // a repeated extension keeps its first position
            m_keys[slot] = key;
            m_positions[slot] = static_cast<std::uint32_t>(position);
        }
    }
}

std::uint32_t ExtensionTable::positionOf(std::string_view extension) const {
    const std::uint64_t key = keyOf(extension);
    std::size_t slot = slotOf(key, kSlots);
    // The probe follows the same slots as insertion, so reaching an empty slot proves the key is
    // not listed.
    while (m_keys[slot] != 0) {
        if (m_keys[slot] == key) {
            return m_positions[slot];
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    return kNone;
}

ExtensionTable::Verdict ExtensionTable::judge(std::string_view address) const {
    const std::size_t size = address.size();
    std::uint32_t direct = kNone;
    std::uint32_t repaired = kNone;
    // Example with com at 0 and co at 1: "a.comx" has no direct match, but the dot before "com"
    // one character from the end gives repaired 0, so the verdict is Repair and the entry becomes
    // "a.com". kNone is the largest value, so min passes over failed lookups.
    for (std::size_t length = 2; length <= 4; ++length) {
        if (size >= length + 1 && address[size - length - 1] == '.') {
            direct = std::min(direct, positionOf(address.substr(size - length, length)));
        }
        // Requiring size > length + 1 keeps the index size - length - 2 from going below zero.
        if (size > length + 1 && address[size - length - 2] == '.') {
            repaired = std::min(repaired, positionOf(address.substr(size - length - 1, length)));
        }
    }
    if (direct == kNone && repaired == kNone) {
        return Verdict::Remove;
    }
    return direct <= repaired ? Verdict::Keep : Verdict::Repair;
}

DomainLoadOutcome parseDomainExtensions(std::string_view bytes) {
    DomainLineReader reader;
    reader.feed(bytes);
    reader.finish();
    return outcomeOf(reader);
}

// Every failure before reading (open, state query, a folder or device) gives NotFound with the
// path and reason, and the descriptor is closed on every return after a successful open.
DomainLoadOutcome loadDomainExtensions(const std::string& path) {
    DomainLoadOutcome failed;
    SystemFailure system;
    const int fd = openForReading(path, system);
    if (fd < 0) {
        failed.status = DomainLoadStatus::NotFound;
        failed.error = FileError{path, system.reason};
        return failed;
    }
    const std::optional<OpenFileState> state = stateOfOpen(fd, system);
    if (!state) {
        failed.error = FileError{path, system.reason};
    } else if (state->kind != FileKind::Regular) {
        failed.error =
            FileError{path, state->kind == FileKind::Folder ? "Is a directory" : "Not a regular file"};
    }
    if (failed.error) {
        closeFile(fd);
        failed.status = DomainLoadStatus::NotFound;
        return failed;
    }
    DomainLineReader reader;
    // Memory stays at this 64 KiB chunk plus the reader's kept lines, whatever the size of the
    // file.
    std::array<char, 65536> chunk;
    while (true) {
        const std::int64_t got = readSome(fd, chunk.data(), chunk.size(), system);
        if (got < 0) {
            failed.status = DomainLoadStatus::ReadFailed;
            failed.error = FileError{path, system.reason};
            closeFile(fd);
            return failed;
        }
        if (got == 0) {
            break;
        }
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    closeFile(fd);
    reader.finish();
    return outcomeOf(reader);
}

bool testDomainExtensions(AddressTable& table, const ExtensionTable& extensions, const StepHook& hook) {
    // Returns false as soon as the hook stops the pass; entries already judged keep their changes.
    return forEachEntryInSteps(table.size(), hook, [&](std::size_t k) {
        if (table.isSkipped(k)) {
            return;
        }
        switch (extensions.judge(table.entry(k))) {
        case ExtensionTable::Verdict::Keep:
            break;
        case ExtensionTable::Verdict::Repair:
            // Repair removes exactly one character, the one after the extension that matched.
            table.dropBack(k, 1);
            break;
        case ExtensionTable::Verdict::Remove:
            table.remove(k);
            break;
        }
    });
}

} // namespace orvane
