/*
 * Tells office formats apart by the names of a zip's members and picks the members whose text
 * should be read. It also looks for signs of a password: the encrypted stream's name in a compound
 * file, or encryption data listed in an OpenDocument manifest. Both searches are plain substring
 * searches.
 */
#include "engine/documents/office_document.h"

namespace orvane {

namespace {

bool isUnderOfficeFolder(std::string_view name) {
    return name.starts_with("word/") || name.starts_with("xl/") || name.starts_with("ppt/");
}

} // namespace

// Flags are collected over every name, so the order of the names does not matter. A zip that meets
// both tests is reported as Office Open XML.
OfficeFormat officeFormatOf(const std::vector<std::string>& memberNames) {
    bool contentTypes = false;
    bool officeFolder = false;
    bool content = false;
    bool mimetypeOrManifest = false;
    for (const std::string& name : memberNames) {
        contentTypes = contentTypes || name == "[Content_Types].xml";
        officeFolder = officeFolder || isUnderOfficeFolder(name);
        content = content || name == "content.xml";
        mimetypeOrManifest = mimetypeOrManifest || name == "mimetype" || name == "META-INF/manifest.xml";
    }
    if (contentTypes && officeFolder) {
        return OfficeFormat::OfficeOpenXml;
    }
    if (content && mimetypeOrManifest) {
        return OfficeFormat::OpenDocument;
    }
    return OfficeFormat::None;
}

bool isOfficeTextPart(OfficeFormat format, std::string_view memberName) {
    switch (format) {
    case OfficeFormat::OfficeOpenXml:
        // "word/document.xml" and "word/_rels/document.xml.rels" qualify; images or other files
        // under those folders do not.
        return isUnderOfficeFolder(memberName) &&
               (memberName.ends_with(".xml") || memberName.ends_with(".rels"));
    case OfficeFormat::OpenDocument:
        return memberName == "content.xml" || memberName == "styles.xml";
    case OfficeFormat::None:
        break;
    }
    return false;
}

bool isEncryptedCompoundFile(std::string_view bytes) {
    // The stream's name as the compound file's directory stores it: UTF-16, little endian.
    constexpr std::string_view kEncryptedPackage{"E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32};
    // Searches every byte without reading the compound file's directory, so these bytes anywhere
    // in the file count.
    return bytes.find(kEncryptedPackage) != std::string_view::npos;
}

bool isEncryptedOpenDocumentManifest(std::string_view manifestXml) {
    return manifestXml.find("encryption-data") != std::string_view::npos;
}

} // namespace orvane
