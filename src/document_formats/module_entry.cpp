// The entry point of the document formats module (see engine/documents/document_formats.h).
#include "document_formats/libarchive_reader.h"
#include "document_formats/poppler_pages.h"

namespace orvane {

namespace {

// Forwards each call, arguments unchanged, to the libarchive reader or the Poppler page reader.
class LibraryFormats final : public DocumentFormats {
public:
    std::unique_ptr<ArchiveReader> openArchive(std::string_view bytes, ContentKind kind) const override {
        return std::make_unique<LibarchiveReader>(bytes, kind);
    }
    PdfReadStatus readPdfPages(std::string_view bytes, std::string& pageText,
                               const std::function<bool(std::string_view)>& onPage,
                               std::string& reason) const override {
        return readPdfPagesWithPoppler(bytes, pageText, onPage, reason);
    }
};

} // namespace

} // namespace orvane

// C linkage and default visibility keep this name unmangled and exported; the function-local
// static is built once, on first call, and lives until exit, so the returned pointer stays valid.
extern "C" __attribute__((visibility("default"))) const orvane::DocumentFormats* orvane_document_formats() {
    static const orvane::LibraryFormats formats;
    return &formats;
}
