// SpriteFrameCache: every named sprite frame of the process, whatever sheet it came from.
//
// Sheets are XML property lists with a "frames" dictionary (frame name -> description) and a
// "metadata" dictionary ("format", "textureFileName"), in the formats 0 to 3 that sprite-sheet packers
// write:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (numbers)
//   1: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}" (sourceColorRect is not needed)
//   2: as 1, plus rotated (true/false)
//   3: textureRect, spriteOffset, spriteSize, spriteSourceSize, textureRotated, aliases (more names)
// A sheet without metadata counts as format 0.
//
// The first definition of a name wins: a later sheet (or addSpriteFrame) that defines it again is
// ignored. A frame whose description is malformed (missing or mistyped keys, a rectangle outside the
// texture) is skipped, with one log line per sheet; a sheet that cannot be read at all (missing or
// malformed file, unknown format, missing texture) adds nothing and logs one line (a missing texture
// is logged by the texture cache, once per name).
//
// The cache holds one reference to each frame until clear(). Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds the frames of one sheet. `textureName` is the texture's name under the asset root; ""
    // takes the sheet's metadata textureFileName, relative to the sheet's folder (and, without one,
    // the sheet's name with ".png" for its extension). True when the sheet was read and its texture
    // found, even if some frames were skipped; a sheet already added returns true at once.
    bool addSpriteFrames(const std::string& plist, const std::string& textureName = "");
    // Several sheets: all their textures are loaded in one parallel TextureCache::addImages call,
    // then the sheets are added in the order given (so the first definition of a name still wins).
    void addSpriteFramesMany(const std::vector<std::pair<std::string, std::string>>& sheets);

    // Null when absent.
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    // Retains the frame under `name`; ignored when the name is taken or the frame is null. The frame
    // takes the name if it has none yet.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrame(const std::string& name);

    // Drops every frame and the memory of added sheets. For tests and host shutdown.
    void clear();
    size_t getFrameCount() const { return frames_.size(); }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = default;

    struct Sheet;
    // `bytes`: the property list's file as Assets::read gave it (nothing when it is missing).
    static bool readSheet(const std::string& plist, const std::string& textureName, Sheet& sheet,
                          const std::optional<std::vector<uint8_t>>& bytes);
    bool addSheet(const std::string& plist, Sheet& sheet);

    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_set<std::string> sheets_;
};

} // namespace engine
