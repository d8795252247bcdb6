// Assets: where the game's files live. Every asset name the game uses ("play/Bg_GameScen.jpg",
// "sound/coin.mp3") is relative to one asset root, set once by the host before the game starts.
//
// Reads go through the one installed AssetSource: a folder on disk (setRoot: the desktop, headless
// runs, tests, and a phone app that unpacked its assets) or another source such as the app's Java
// part (setSource). The default is the current folder. Install a source before the game starts and
// keep it while the game runs; reads of a source that allows it may come from several threads.
#pragma once

#include "engine/platform/AssetSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Assets {
public:
    // Serves the files of `directory` (empty: the current folder).
    static void setRoot(const std::string& directory);
    // The folder of a folder source; empty when the installed source is not a folder.
    static const std::string& getRoot();
    // Installs `source` (null: the current folder again).
    static void setSource(std::shared_ptr<AssetSource> source);
    static AssetSource& getSource();

    // root + "/" + name for a folder source (names are used exactly as written, case included; a
    // name beginning with "/" stays as it is); the name itself for any other source.
    static std::string resolve(const std::string& name);
    static bool exists(const std::string& name);
    // The whole file, or nothing when it is missing or unreadable.
    static std::optional<std::vector<uint8_t>> read(const std::string& name);
};

} // namespace engine
