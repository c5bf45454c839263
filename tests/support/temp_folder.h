#pragma once

#include <string>
#include <string_view>

namespace orvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(std::string_view name) const;
    // Writes `bytes` exactly (no line-end translation) and returns the full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // Makes a subfolder and returns its full path.
    std::string folder(std::string_view name) const;

private:
    std::string m_path;
};

// The whole file as bytes; an empty string when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

} // namespace orvane::test
