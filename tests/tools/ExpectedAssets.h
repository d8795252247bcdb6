// ExpectedAssets: every asset name the game uses, typed by hand, independently of
// the generator's own table (tools/Manifest.cpp), so that a missing or misspelt name in the pack is
// caught. Frame names are given as the printf patterns and number ranges the game forms them with.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetpack {

// The 54 sprite sheets as (property list, texture), in loading order.
const std::vector<std::pair<std::string, std::string>>& sheets();
// The two music files and the 14 effects, then the button sound.
const std::vector<std::string>& sounds();
// Every picture file that the game names (title, play field, heads-up display, zombie extras, modes,
// dialogs, digit atlases), the particle texture included.
const std::vector<std::string>& pictures();
// The particle definition.
const std::string& particleDefinition();

// A frame name pattern and the numbers the game fills it with.
struct FramePattern {
    std::string pattern;
    std::vector<int> numbers;
};
const std::vector<FramePattern>& framePatterns();
// Every frame name the patterns form.
std::vector<std::string> frameNames();

// The sheet whose frames no Part names ("play/butEffectFrame.plist"): it must load, its content is
// free.
const std::string& unnamedFramesSheet();

// Every file the pack must hold (pictures, sheets and their textures, sounds, the particle file).
std::vector<std::string> allFiles();

} // namespace assetpack
