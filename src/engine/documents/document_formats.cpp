/*
 * Loads the document formats library from the running program's folder, or by bare name when that
 * folder is unknown, and keeps the table its entry function returns. A failure never throws: it
 * leaves a reason in m_failure. The library is closed on destruction.
 */
#include "engine/documents/document_formats.h"

#include "engine/common/program_folder.h"

#include <dlfcn.h>

namespace orvane {

DocumentFormatsModule::DocumentFormatsModule() {
    const std::string folder = runningProgramFolder();
    const std::string path = folder.empty() ? kDocumentFormatsModule : folder + "/" + kDocumentFormatsModule;
    // RTLD_NOW resolves every symbol at load, so a module missing one fails here rather than
    // later.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = ::dlerror();
        m_failure = "documents cannot be read here: " + std::string(reason != nullptr ? reason : path);
        return;
    }
    using Entry = const DocumentFormats* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(m_handle, kDocumentFormatsEntry));
    // A missing entry function and one that returns null both count as a foreign module.
    m_formats = entry != nullptr ? entry() : nullptr;
    if (m_formats == nullptr) {
        m_failure = "documents cannot be read here: " + path + " is not this program's module";
    }
}

DocumentFormatsModule::~DocumentFormatsModule() {
    if (m_handle != nullptr) {
        ::dlclose(m_handle);
    }
}

} // namespace orvane
