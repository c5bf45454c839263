#pragma once

#include <chrono>
#include <cstdint>

namespace orvane {

// What reading one document (an archive, an office file, a PDF) may take. The document reader
// program runs with these limits; past any of them it is stopped, that document fails with the
// reason, and the next document gets a new reader. The defaults leave room for any document a person
// keeps; tests lower them.
struct DocumentLimits {
    // The reader's memory besides the document it holds: its code, libraries and working memory.
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    // The largest document read: one bigger is refused before it is read (the program and the reader
    // each hold a document whole), and standard input past it is refused as it comes.
    std::uint64_t documentBytes = std::uint64_t{1} << 30;
    // Processor time, and time on the clock, per document.
    std::uint64_t cpuSeconds = 120;
    std::chrono::milliseconds wallTime{std::chrono::minutes(5)};
    // The text of one document: at most textBytes, and once past textRatioFloorBytes at most
    // textRatio times the document's size (the rule archive members have against zip bombs).
    std::uint64_t textBytes = std::uint64_t{1} << 30;
    std::uint64_t textRatio = 100;
    std::uint64_t textRatioFloorBytes = std::uint64_t{100} << 20;
};

} // namespace orvane
