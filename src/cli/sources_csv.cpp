#include "cli/sources_csv.h"

#include "engine/common/csv_text.h"

namespace orvane::cli {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The rows of one file follow each other: its name is converted once for them, and an address in
// plain ASCII (nearly all) needs no conversion at all.
// Appends the rows to `csv`, handing it to `flush` (which empties it) whenever it holds `piece` bytes
// or more; false when `flush` refuses.
template <typename Rows, typename Flush>
bool appendRows(const Rows& sources, std::string& csv, std::size_t piece, Flush flush) {
    csv += "address,first_found_in,count\r\n";
    std::string_view lastFile;
    std::string fileCell;
    bool first = true;
    for (const AddressSource source : sources) {
        if (isAscii(source.address)) {
            appendCsvField(csv, source.address);
        } else {
            appendCsvField(csv, utf8FromCp1252(source.address));
        }
        if (first || source.firstFile != lastFile) {
            fileCell = utf8FileName(source.firstFile);
            lastFile = source.firstFile;
            first = false;
        }
        csv += ',';
        appendCsvField(csv, fileCell);
        csv += ',';
        csv += std::to_string(source.count);
        csv += "\r\n";
        if (csv.size() >= piece && !flush(csv)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string sourcesCsv(std::span<const AddressSource> sources) {
    std::string csv;
    appendRows(sources, csv, SIZE_MAX, [](std::string&) { return true; });
    return csv;
}

bool writeSourcesCsv(const AddressSources& sources, const std::function<bool(std::string_view)>& write) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string csv;
    csv.reserve(kPiece + 4096);
    const auto flush = [&write](std::string& piece) {
        const bool written = write(piece);
        piece.clear();
        return written;
    };
    return appendRows(sources, csv, kPiece, flush) && flush(csv);
}

} // namespace orvane::cli
