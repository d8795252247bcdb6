// BenchHost: what the benchmarks that run the game on the headless host share: a settings folder
// of their own for the run (a field saves the settings when it ends), and the host's options.
#pragma once

#include "engine/backend/headless/HeadlessHost.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "garden-siege-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
        }
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The generated asset pack, the settings in `dir`, seed 1.
inline engine::HeadlessHost::Options hostOptions(const DataDir& dir) {
    engine::HeadlessHost::Options options;
    options.assetRoot = GS_ASSET_DIR;
    options.dataDir = dir.path();
    options.seed = 1;
    return options;
}

} // namespace bench
