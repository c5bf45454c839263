#include "engine/documents/document_formats.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace orvane {

namespace {

// The folder of the running program, with its closing "/" (links followed: the installed links in
// <prefix>/bin lead to the program's own folder).
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace

DocumentFormatsModule::DocumentFormatsModule() {
    const std::string path = programFolder() + kDocumentFormatsModule;
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = ::dlerror();
        m_failure = "documents cannot be read here: " + std::string(reason != nullptr ? reason : path);
        return;
    }
    using Entry = const DocumentFormats* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(m_handle, kDocumentFormatsEntry));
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
