#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

enum class PdfReadStatus { Done, Stopped, Failed };

// Hands the text of every page of a PDF held in memory, in page order and as Windows-1252, to
// `onPage` (which returns false to stop). `pageText` is the buffer the text is built in. Failed, with
// `reason`, for a broken or encrypted document. poppler's messages are swallowed, never printed.
PdfReadStatus readPdfPagesWithPoppler(std::string_view bytes, std::string& pageText,
                                      const std::function<bool(std::string_view)>& onPage,
                                      std::string& reason);

// Sets poppler up (its messages silenced, its settings loaded) before any document is read.
void preparePoppler();

} // namespace orvane
