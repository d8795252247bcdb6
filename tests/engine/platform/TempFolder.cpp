/*
 * Creates a uniquely named folder for a test, lists and names files in it, and deletes the whole
 * tree in the destructor; two free functions read and write whole files in binary mode, so bytes
 * stay unchanged.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform_test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gs-platform-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and pattern
    // holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code does not report failures by throwing, which a destructor
    // must avoid.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace platform_test
