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
    std::string scannedFolder;              // directory mode: the folder read (absolute)
    bool subfolders = false;                // and its subfolders
};

// True when `path` is a link that lands (see WriteTarget) on a file the job reads: an existing file in
// the scanned folder (or below it, with subfolders), so that writing through the link would replace it.
bool linksToScannedFile(const std::string& path, const CsvJobFiles& job);

// The refusal when the CSV may not be written there: standard output taken by the list already, an
// existing file without --yes, a file that may not be written, the list itself, the source read, a
// scanned file reached through a link, or another CSV of the job; each compared by where a write
// lands, not by how it is spelled. A CSV inside a scanned folder is allowed: the job leaves it out of the
// scan (ExtractionRequest::leftOut).
std::optional<std::string> refuseCsvDestination(const CsvDestination& destination, const CsvJobFiles& job);

} // namespace orvane::cli
