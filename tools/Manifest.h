// Manifest: the one table of everything the asset pack holds. Every file the generator writes and
// every sprite frame inside a sheet is an entry here (with the painter or synthesizer that makes
// it), so nothing is written that the table does not name. The names come from the game's
// game design; the order of the sheets is the preloading order.
#pragma once

#include "tools/Paint.h"
#include "tools/Synth.h"

#include <functional>
#include <string>
#include <vector>

namespace gsassets {

using Painter = std::function<Surface()>;

enum class AssetKind {
    Png,      // a picture written as PNG (also the textures named without an extension)
    Jpeg,     // a picture written as JPEG
    Sheet,    // a sprite sheet: `name` is the property list, `texture` the PNG it describes
    Particle, // a particle definition property list
    Sound,    // an MP3 file
};

struct FrameAsset {
    std::string name;
    Painter paint; // paints the untrimmed canvas of the frame
};

struct Asset {
    AssetKind kind = AssetKind::Png;
    std::string name;               // the file under the asset root
    std::string texture;            // Sheet: texture file; Particle: the texture the definition names
    Painter paint;                  // Png, Jpeg
    std::vector<FrameAsset> frames; // Sheet
    std::function<std::string()> definition; // Particle
    std::function<Samples()> sound;          // Sound
    int bitRate = 0;                         // Sound: kbit/s
    std::string group;                       // for the contact sheet: title, play, enemy, ...
};

// The whole pack, in a fixed order.
const std::vector<Asset>& manifest();

// Every file name the pack holds (sheet textures included), in manifest order.
std::vector<std::string> manifestFiles();

} // namespace gsassets
