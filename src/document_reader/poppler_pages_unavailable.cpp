// A build without poppler (a Windows build): every PDF fails with the reader this build lacks. The
// engine names such documents itself before they get here; this only keeps the reader program whole.
#include "document_reader/poppler_pages.h"

namespace orvane {

PdfReadStatus readPdfPagesWithPoppler(std::string_view /*bytes*/, std::string& /*pageText*/,
                                      const std::function<bool(std::string_view)>& /*onPage*/,
                                      std::string& reason) {
    reason = "this build of Orvane has no PDF reader";
    return PdfReadStatus::Failed;
}

void preparePoppler() {}

} // namespace orvane
