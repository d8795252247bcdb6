// Assets: where the game's files live. Every asset name the game uses ("play/Bg_GameScen.jpg",
// "sound/coin.mp3") is relative to one asset root, set once by the host before the game starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Assets {
public:
    static void setRoot(const std::string& directory);
    static const std::string& getRoot();
    // root + "/" + name; names are used exactly as written (case included).
    static std::string resolve(const std::string& name);
    static bool exists(const std::string& name);
    // The whole file, or nothing when it is missing or unreadable.
    static std::optional<std::vector<uint8_t>> read(const std::string& name);
};

} // namespace engine
