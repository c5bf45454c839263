#include "document_reader/poppler_pages.h"

#include "engine/documents/cp1252_encoder.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>

namespace orvane {

namespace {

void ignorePopplerMessage(const std::string& /*message*/, void* /*closure*/) {}

} // namespace

void preparePoppler() {
    poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
    // poppler loads its settings with the first document: an empty one brings that forward.
    std::unique_ptr<poppler::document> warmUp(poppler::document::load_from_raw_data("", 0));
    // Its text goes through the C library's character set conversion, whose modules are loaded with
    // the first use: once the reader is shut in, it could not open them.
    [[maybe_unused]] const poppler::byte_array utf8 = poppler::ustring::from_utf8("a").to_utf8();
}

PdfReadStatus readPdfPagesWithPoppler(std::string_view bytes, std::string& pageText,
                                      const std::function<bool(std::string_view)>& onPage,
                                      std::string& reason) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = "PDF document too large to read";
        return PdfReadStatus::Failed;
    }
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) {
        reason = "broken PDF document";
        return PdfReadStatus::Failed;
    }
    if (document->is_locked()) {
        reason = "encrypted PDF document";
        return PdfReadStatus::Failed;
    }
    const int pages = document->pages();
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) {
            continue;
        }
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        pageText.clear();
        appendUtf8AsCp1252(pageText, std::string_view(utf8.data(), utf8.size()));
        if (!onPage(pageText)) {
            return PdfReadStatus::Stopped;
        }
    }
    return PdfReadStatus::Done;
}

} // namespace orvane
