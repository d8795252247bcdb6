/*
 * Mirrors the asset folder in a new place with symbolic links, leaving out chosen files, and
 * recognises the plain coloured button that stands where a picture would be.
 */
#include "support/DamagedPack.h"

#include "engine/2d/ColorLayer.h"
#include "engine/2d/MenuItem.h"

#include <algorithm>
#include <filesystem>

namespace test {

std::string packWithout(const std::string& folder, std::initializer_list<std::string> missing) {
    namespace fs = std::filesystem;
    const fs::path pack(folder);
    fs::create_directories(pack);
    // The iterator gives a folder before its contents, so a link's parent folder exists by the
    // time the link is made.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GS_ASSET_DIR)) {
        const fs::path relative = fs::relative(entry.path(), GS_ASSET_DIR);
        if (entry.is_directory()) {
            fs::create_directories(pack / relative);
        } else if (std::find(missing.begin(), missing.end(), relative.generic_string()) == missing.end()) {
            // The link fails with an exception when the name is already taken, so each pack needs
            // a fresh folder.
            fs::create_symlink(entry.path(), pack / relative);
        }
    }
    return folder;
}

bool isStandIn(const engine::MenuItem* item) {
    const auto* button = dynamic_cast<const engine::SpriteMenuItem*>(item);
    if (button == nullptr) {
        return false;
    }
    const auto* plate = dynamic_cast<const engine::ColorLayer*>(button->getNormalImage());
    const engine::Size size = button->getContentSize();
    return plate != nullptr && plate->isVisible() && plate->getOpacity() == 255 && size.width > 0 &&
           size.height > 0;
}

} // namespace test
