// FolderEntries: what a test folder holds, for tests that check which files a save left behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace platform_test {

// Names of the entries in `folder`, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform_test
