#pragma once

#include "engine/documents/content_kind.h"
#include "engine/documents/expansion_guard.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// The formats that need big libraries: archives (libarchive) and PDF (poppler). They live in a module
// of their own, loaded only by a reader of documents: the libraries they pull in (some forty, with
// ICU, NSS and the font stack) would otherwise be loaded at every start of every program, about
// 15 ms each time, for an option that is off by default.

// Reads the members of an archive held in memory, in archive order (every format and filter
// libarchive knows; a bare compressed stream reads as one member). Nothing is written to disk.
class ArchiveReader {
public:
    enum class Step { Member, End, Failed };
    enum class Block { Data, End, Failed };

    virtual ~ArchiveReader() = default;
    // Moves to the next regular file; folders, links and other entries are passed over.
    virtual Step next() = 0;
    // The member's path inside the archive; empty for the one member of a bare compressed stream.
    virtual std::string_view name() const = 0;
    virtual bool encrypted() const = 0;
    // The member's next block of bytes, counted by `guard`. Failed when the data is broken, encrypted
    // or past the guard's limits: see reason(). Holes of sparse files are left out (they hold no text).
    virtual Block readBlock(std::string_view& block, ExpansionGuard& guard) = 0;
    // Reads the member's bytes whole into `out` (replacing what it held).
    virtual bool read(std::string& out, ExpansionGuard& guard) = 0;
    // Failed: in plain words, e.g. "broken zip archive: truncated ZIP file data".
    virtual const std::string& reason() const = 0;
};

enum class PdfReadStatus { Done, Stopped, Failed };

class DocumentFormats {
public:
    virtual ~DocumentFormats() = default;
    virtual std::unique_ptr<ArchiveReader> openArchive(std::string_view bytes, ContentKind kind) const = 0;
    // Hands the text of every page of a PDF held in memory, in page order and as Windows-1252, to
    // `onPage` (which returns false to stop). `pageText` is the buffer the text is built in. Failed,
    // with `reason`, for a broken or encrypted document. No message is ever printed.
    virtual PdfReadStatus readPdfPages(std::string_view bytes, std::string& pageText,
                                       const std::function<bool(std::string_view)>& onPage,
                                       std::string& reason) const = 0;
};

// The module's file name, and the function it exports: `const DocumentFormats* NAME()`.
inline constexpr const char* kDocumentFormatsModule = "liborvane_document_formats.so";
inline constexpr const char* kDocumentFormatsEntry = "orvane_document_formats";

// The module, loaded from the folder of the running program (the build's bin folder, or the
// installed program's folder), for as long as this lives.
class DocumentFormatsModule {
public:
    DocumentFormatsModule();
    ~DocumentFormatsModule();
    DocumentFormatsModule(const DocumentFormatsModule&) = delete;
    DocumentFormatsModule& operator=(const DocumentFormatsModule&) = delete;

    // nullptr when the module could not be loaded; failure() then says why.
    const DocumentFormats* formats() const { return m_formats; }
    const std::string& failure() const { return m_failure; }

private:
    void* m_handle = nullptr;
    const DocumentFormats* m_formats = nullptr;
    std::string m_failure;
};

} // namespace orvane
