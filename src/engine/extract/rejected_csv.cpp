/*
 * Writes the rejected-candidates CSV: each candidate converted from CP1252 and each file name made
 * UTF-8, both escaped as fields, rule names written as they are.
 */
#include "engine/extract/rejected_csv.h"

#include "engine/common/csv_text.h"

namespace orvane {

std::string rejectedCsv(std::span<const RejectedCandidate> rejected) {
    std::string csv = "candidate,rule,file\r\n";
    for (const RejectedCandidate& candidate : rejected) {
        appendCsvField(csv, utf8FromCp1252(candidate.candidate));
        csv += ',';
        csv += dropRuleName(candidate.rule);
        csv += ',';
        appendCsvField(csv, utf8FileName(candidate.file));
        csv += "\r\n";
    }
    return csv;
}

} // namespace orvane
