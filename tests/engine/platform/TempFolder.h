// TempFolder: a fresh folder under the system's temporary folder for one test, removed with all its
// contents when the fixture goes. Also small whole-file helpers that the platform tests share.
#pragma once

#include <string>
#include <vector>

namespace platform_test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// The file's bytes, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace platform_test
