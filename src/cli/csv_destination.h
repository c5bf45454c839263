#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::cli {

// Where extract is to write a CSV file beside its list (--sources and the like), checked before the
// job starts so that a refusal costs nothing. "-" is standard output.
struct CsvDestination {
    std::string option;       // as the user wrote it, for messages ("--sources")
    std::string path;         // as given
    std::string absolutePath; // made absolute and normal; empty for "-"
    bool toStandardOutput() const { return path == "-"; }
};

// What the job reads and writes, against which a CSV's destination is checked.
struct CsvJobFiles {
    bool replace = false;                   // --yes
    bool listToStandardOutput = false;      // -o -
    std::string listPath;                   // the list file the job writes (absolute)
    std::string singleSource;               // single-file mode: the file read (absolute)
    std::vector<std::string> otherCsvFiles; // the job's other CSV files (absolute)
};

// The refusal when the CSV may not be written there: standard output taken by the list already, an
// existing file without --yes, a file that may not be written, the list itself, the source read, or
// another CSV of the job. A CSV inside a scanned folder is allowed: the job leaves it out of the scan
// (ExtractionRequest::leftOut).
std::optional<std::string> refuseCsvDestination(const CsvDestination& destination, const CsvJobFiles& job);

} // namespace orvane::cli
