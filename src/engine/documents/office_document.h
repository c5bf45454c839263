#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class OfficeFormat {
    None,          // a zip of other files
    OfficeOpenXml, // docx, xlsx, pptx and their macro forms
    OpenDocument,  // odt, ods, odp
};

// Tells an office document from any other zip by the names of its members: Office Open XML has
// "[Content_Types].xml" and its word/, xl/ or ppt/ parts; OpenDocument has content.xml and a
// "mimetype" member or a manifest.
OfficeFormat officeFormatOf(const std::vector<std::string>& memberNames);

// The members that hold what a reader sees: for Office Open XML the XML parts under word/, xl/ and
// ppt/ (body, headers and footers, notes, shared strings, sheets, slides) and their relationships
// (*.rels, where hyperlink targets live); for OpenDocument content.xml and styles.xml.
bool isOfficeTextPart(OfficeFormat format, std::string_view memberName);

// A password-protected office document: Office Open XML saved with a password is a compound file
// (OLE2) holding an "EncryptedPackage" stream; an OpenDocument's manifest lists encryption data.
bool isEncryptedCompoundFile(std::string_view bytes);
bool isEncryptedOpenDocumentManifest(std::string_view manifestXml);

} // namespace orvane
