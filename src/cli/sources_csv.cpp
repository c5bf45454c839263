#include "cli/sources_csv.h"

#include "engine/common/csv_text.h"

namespace orvane::cli {

std::string sourcesCsv(std::span<const AddressSource> sources) {
    std::string csv = "address,first_found_in,count\r\n";
    for (const AddressSource& source : sources) {
        appendCsvField(csv, utf8FromCp1252(source.address));
        csv += ',';
        appendCsvField(csv, utf8FileName(source.firstFile));
        csv += ',';
        csv += std::to_string(source.count);
        csv += "\r\n";
    }
    return csv;
}

} // namespace orvane::cli
