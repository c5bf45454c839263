#pragma once

#include "engine/documents/document_formats.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// DocumentFormats::readPdfPages with poppler; poppler's messages are swallowed, never printed.
PdfReadStatus readPdfPagesWithPoppler(std::string_view bytes, std::string& pageText,
                                      const std::function<bool(std::string_view)>& onPage,
                                      std::string& reason);

} // namespace orvane
