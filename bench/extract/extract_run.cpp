// One extraction job through the engine, answering Yes to every question, for timing the job with
// reading options that orvane-cli may not offer yet.
//
// usage: orvane_extract_run PATH [--documents] [--decode] [--recursive]
//   PATH a folder (directory mode) or a file (single-file mode); the list is written as the job does.
#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

class YesObserver final : public orvane::ExtractionObserver {
public:
    bool askReplace(const std::string&) override { return true; }
    bool askProceed(orvane::ExtractionMode, std::size_t) override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvane_extract_run PATH [--documents] [--decode] [--recursive]\n");
        return 2;
    }
    orvane::ExtractionRequest request;
    struct stat info {};
    const bool folder = ::stat(argv[1], &info) == 0 && S_ISDIR(info.st_mode);
    request.mode = folder ? orvane::ExtractionMode::Directory : orvane::ExtractionMode::SingleFile;
    request.selection = folder ? orvane::directorySelection(argv[1]) : std::string(argv[1]);
    request.domainsPath = ORVANE_DOMAINS_INI;
    for (int i = 2; i < argc; ++i) {
        request.reading.readDocuments |= std::strcmp(argv[i], "--documents") == 0;
        request.reading.decodeText |= std::strcmp(argv[i], "--decode") == 0;
        request.reading.includeSubfolders |= std::strcmp(argv[i], "--recursive") == 0;
    }
    YesObserver observer;
    const orvane::ExtractionOutcome outcome = orvane::extractAddresses(request, observer);
    if (outcome.status != orvane::ExtractionStatus::Written) {
        const auto message = orvane::outcomeMessage(outcome);
        std::fprintf(stderr, "%s\n", message ? message->text.c_str() : "nothing written");
        return 1;
    }
    std::printf("%zu\n", outcome.written);
    return 0;
}
