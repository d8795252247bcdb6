/*
 * Turns property-list sheets into sprite frames that can be looked up by name. Data moves in two
 * stages: readSheet parses the bytes and settles the format and texture name without touching the
 * cache, then addSheet loads the texture and registers the frames. For each entry, describe picks
 * the reader for the sheet's format, and the resulting FrameDescription feeds SpriteFrame::init.
 * Single loads run both stages in a row, while batch loads may run the first stage on several
 * threads and keep the second serial. frames_ holds one retained reference per name, and sheets_
 * records only sheets that addSheet finished.
 */
#include "engine/2d/SpriteFrameCache.h"

#include "engine/2d/PropertyList.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <new>
#include <optional>

namespace engine {

using Value = PropertyList::Value;

namespace {

// The common form into which the readers of all formats translate an entry. The defaults matter:
// optional keys that are absent leave their field as it stands, so each entry needs a fresh
// description.
struct FrameDescription {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    // While this stays false, describe uses the picture's own size as the untrimmed size.
    bool hasOriginalSize = false;
    std::vector<std::string> aliases;
};

// An optional number: absent keeps `out`, present must be a number.
bool readNumber(const Value& dict, const char* key, float& out) {
    if (!dict.has(key)) {
        return true;
    }
    const Value& value = dict[key];
    if (!value.isNumber()) {
        return false;
    }
    out = value.getFloat();
    return true;
}

// readNumber accepts an absent key, so presence has to be tested first to make the key mandatory.
bool requireNumber(const Value& dict, const char* key, float& out) {
    return dict.has(key) && readNumber(dict, key, out);
}

// Optional brace strings and flags: absent keeps `out`, present must be well formed.
bool readVec2(const Value& dict, const char* key, Vec2& out) {
    return !dict.has(key) || (dict[key].isString() && PropertyList::parseVec2(dict[key].getString(), out));
}

bool readSize(const Value& dict, const char* key, Size& out, bool& found) {
    if (!dict.has(key)) {
        return true;
    }
    // Set before parsing: it records that the key exists, while the return value tells whether its
    // text was well formed.
    found = true;
    return dict[key].isString() && PropertyList::parseSize(dict[key].getString(), out);
}

bool readFlag(const Value& dict, const char* key, bool& out) {
    if (!dict.has(key)) {
        return true;
    }
    if (!dict[key].isBoolean()) {
        return false;
    }
    out = dict[key].getBoolean();
    return true;
}

// Unlike the readers above, this has no branch that accepts an absent key, because a frame cannot
// do without its rectangle.
bool readRect(const Value& dict, const char* key, Rect& out) {
    return dict[key].isString() && PropertyList::parseRect(dict[key].getString(), out);
}

bool describeFormat0(const Value& frame, FrameDescription& out) {
    Rect& r = out.rect;
    if (!requireNumber(frame, "x", r.origin.x) || !requireNumber(frame, "y", r.origin.y) ||
        !requireNumber(frame, "width", r.size.width) || !requireNumber(frame, "height", r.size.height) ||
        !readNumber(frame, "offsetX", out.offset.x) || !readNumber(frame, "offsetY", out.offset.y)) {
        return false;
    }
    // Seeded before the optional reads, so each side falls back on its own: width 30, height 20
    // and originalWidth 40 without originalHeight give 40 x 20.
    out.originalSize = r.size;
    out.hasOriginalSize = true;
    return readNumber(frame, "originalWidth", out.originalSize.width) &&
           readNumber(frame, "originalHeight", out.originalSize.height);
}

bool describeFormat12(const Value& frame, int format, FrameDescription& out) {
    if (!readRect(frame, "frame", out.rect) || !readVec2(frame, "offset", out.offset) ||
        !readSize(frame, "sourceSize", out.originalSize, out.hasOriginalSize)) {
        return false;
    }
    // In format 1 a "rotated" key is not even looked at, and the frame stays unrotated.
    return format == 1 || readFlag(frame, "rotated", out.rotated);
}

bool describeFormat3(const Value& frame, FrameDescription& out) {
    bool hasSpriteSize = false;
    Size spriteSize;
    if (!readRect(frame, "textureRect", out.rect) ||
        !readSize(frame, "spriteSize", spriteSize, hasSpriteSize) ||
        !readVec2(frame, "spriteOffset", out.offset) ||
        !readSize(frame, "spriteSourceSize", out.originalSize, out.hasOriginalSize) ||
        !readFlag(frame, "textureRotated", out.rotated)) {
        return false;
    }
    // spriteSize replaces only the size and keeps the origin: textureRect {{2,4},{10,20}} with
    // spriteSize {8,16} becomes {{2,4},{8,16}}.
    if (hasSpriteSize) {
        out.rect.size = spriteSize;
    }
    if (frame.has("aliases")) {
        const Value& aliases = frame["aliases"];
        if (!aliases.isArray()) {
            return false;
        }
        // One alias that is not a string rejects the whole frame, including its main name and the
        // aliases already collected.
        for (const Value& alias : aliases.getItems()) {
            if (!alias.isString()) {
                return false;
            }
            out.aliases.push_back(alias.getString());
        }
    }
    return true;
}

bool describe(const Value& frame, int format, FrameDescription& out) {
    if (!frame.isDict()) {
        return false;
    }
    bool ok = false;
    switch (format) {
    case 0:
        ok = describeFormat0(frame, out);
        break;
    case 1:
    case 2:
        ok = describeFormat12(frame, format, out);
        break;
    case 3:
        ok = describeFormat3(frame, out);
        break;
    default:
        return false;
    }
    // Has to wait until the format's reader is done, since format 3 may still replace the
    // rectangle's size.
    if (ok && !out.hasOriginalSize) {
        out.originalSize = out.rect.size;
    }
    return ok;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and "menu.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as the start of an extension only after the last slash: "ui/menu.plist" gives
// "ui/menu.png", but "a.b/menu" gives "a.b/menu.png".
std::string withPngExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".png";
}

} // namespace

// Carries the result of readSheet to addSheet. After a successful read, root is set and texture is
// the final name to load; after a failed one, error holds the reason for the caller's log line.
struct SpriteFrameCache::Sheet {
    std::optional<Value> root;
    int format = 0;
    std::string texture;
    std::string error;
};

// Allocated once and never deleted, so no destructor releases frames during process exit; clear()
// is the way to drop them.
SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

// Writes to nothing but `sheet`, which lets several threads run it at once as long as each has its
// own Sheet.
bool SpriteFrameCache::readSheet(const std::string& plist, const std::string& textureName, Sheet& sheet,
                                 const std::optional<std::vector<uint8_t>>& bytes) {
    if (bytes) {
        sheet.root = PropertyList::parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    if (!sheet.root) {
        sheet.error = "missing or not a property list";
        return false;
    }
    const Value& root = *sheet.root;
    if (!root["frames"].isDict()) {
        sheet.error = "no frames dictionary";
        return false;
    }
    const Value& metadata = root["metadata"];
    if (root.has("metadata") && !metadata.isDict()) {
        sheet.error = "metadata is not a dictionary";
        return false;
    }
    sheet.format = 0;
    if (metadata.has("format")) {
        const Value& format = metadata["format"];
        // A format of another type, such as the string "2", becomes -1 and is refused by the range
        // check instead of passing as format 0.
        sheet.format = format.getType() == Value::Type::Integer ? format.getInt(-1) : -1;
    }
    if (sheet.format < 0 || sheet.format > 3) {
        sheet.error = "unknown format";
        return false;
    }
    // An explicit name is used as given, without the sheet's folder. Otherwise "ui/menu.plist"
    // with textureFileName "icons.png" gives "ui/icons.png", and without that key "ui/menu.png".
    if (!textureName.empty()) {
        sheet.texture = textureName;
    } else if (!metadata["textureFileName"].getString().empty()) {
        sheet.texture = folderOf(plist) + metadata["textureFileName"].getString();
    } else {
        sheet.texture = withPngExtension(plist);
    }
    return true;
}

bool SpriteFrameCache::addSheet(const std::string& plist, Sheet& sheet) {
    // A missing texture returns before the sheet is recorded, so a later call for the same sheet
    // tries again.
    Texture* texture = TextureCache::instance().addImage(sheet.texture);
    if (texture == nullptr) {
        return false; // the texture cache has said why, once
    }
    size_t skipped = 0;
    std::string firstSkipped;
    for (const Value::Entry& entry : (*sheet.root)["frames"].getEntries()) {
        FrameDescription description;
        SpriteFrame* frame = nullptr;
        if (!entry.first.empty() && describe(entry.second, sheet.format, description)) {
            frame = new (std::nothrow) SpriteFrame();
            if (frame != nullptr && !frame->init(texture, description.rect, description.rotated,
                                                 description.offset, description.originalSize)) {
                // Plain delete is enough here: init checks everything before it retains the
                // texture, so a refused frame holds no reference to give back.
                delete frame;
                frame = nullptr;
            }
        }
        if (frame == nullptr) {
            if (skipped++ == 0) {
                firstSkipped = entry.first;
            }
            continue;
        }
        // The dictionary key goes in before the aliases so that, when it is free, it becomes the
        // frame's own name.
        addSpriteFrame(frame, entry.first);
        for (const std::string& alias : description.aliases) {
            addSpriteFrame(frame, alias);
        }
        // Gives up the creator's reference. A frame with two aliases and all three names free is
        // left with three references; one whose names were all taken is destroyed here.
        frame->release(); // the cache's references (if any) keep it
    }
    if (skipped > 0) {
        logDebug("frames", "%s: %zu malformed frames skipped (first \"%s\")", plist.c_str(), skipped,
                 firstSkipped.c_str());
    }
    // Recorded even if every frame was skipped, so a sheet with bad entries is not parsed and
    // logged again.
    sheets_.insert(plist);
    return true;
}

bool SpriteFrameCache::addSpriteFrames(const std::string& plist, const std::string& textureName) {
    // Only the sheet's name is compared: asking again with a different textureName also returns at
    // once.
    if (sheets_.count(plist) != 0) {
        return true;
    }
    Sheet sheet;
    if (!readSheet(plist, textureName, sheet, Assets::read(plist))) {
        logDebug("frames", "%s: not loaded (%s)", plist.c_str(), sheet.error.c_str());
        return false;
    }
    return addSheet(plist, sheet);
}

void SpriteFrameCache::addSpriteFramesMany(const std::vector<std::pair<std::string, std::string>>& sheets) {
    std::vector<Sheet> read(sheets.size());
    std::vector<char> wanted(sheets.size(), 0);
    // char rather than bool, because vector<bool> packs elements into shared bytes and threads
    // writing neighbouring results would race.
    std::vector<char> readOk(sheets.size(), 0);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Decided before any thread starts, so that the workers never look at sheets_.
        wanted[i] = sheets_.count(sheets[i].first) == 0 ? 1 : 0;
    }
    // A source that must be read on this thread alone (the app's Java part) is read here first; the
    // parsing still goes to the pool.
    std::vector<std::optional<std::vector<uint8_t>>> files;
    // When concurrent reads are allowed, files stays empty, and readOne takes that as the sign to
    // read each file itself.
    if (!Assets::getSource().allowsConcurrentReads()) {
        files.resize(sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (wanted[i] != 0) {
                files[i] = Assets::read(sheets[i].first);
            }
        }
    }
    // Index i touches only the i-th elements, so calls need no lock. The locals are captured by
    // reference, and the results are used right after the loop, so every call must have ended by
    // then.
    auto readOne = [&](size_t i) {
        if (wanted[i] != 0) {
            const bool ok = files.empty() ? readSheet(sheets[i].first, sheets[i].second, read[i],
                                                      Assets::read(sheets[i].first))
                                          : readSheet(sheets[i].first, sheets[i].second, read[i], files[i]);
            readOk[i] = ok ? 1 : 0;
        }
    };
    // With pixels, the property lists are parsed on the pool too (reading them touches no engine
    // object); headless, parsing is all the work there is, and less than starting threads costs.
    if (TextureCache::instance().isPixelsWanted()) {
        TextureCache::runParallel(sheets.size(), readOne);
    } else {
        for (size_t i = 0; i < sheets.size(); ++i) {
            readOne(i);
        }
    }
    std::vector<std::string> textures;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (readOk[i] != 0) {
            textures.push_back(read[i].texture);
        }
    }
    TextureCache::instance().addImages(textures);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string& plist = sheets[i].first;
        // Must come before the readOk test: sheets added earlier were never read and would be
        // logged as failures. It also drops the second of two equal names in the list.
        if (sheets_.count(plist) != 0) {
            continue;
        }
        if (readOk[i] == 0) {
            logDebug("frames", "%s: not loaded (%s)", plist.c_str(), read[i].error.c_str());
            continue;
        }
        addSheet(plist, read[i]);
    }
}

// The pointer is borrowed; a caller that keeps it has to retain it, since removal or clear() may
// release the last reference.
SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    const auto found = frames_.find(name);
    return found != frames_.end() ? found->second : nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || frames_.count(name) != 0) {
        return;
    }
    frame->retain();
    frames_.emplace(name, frame);
    if (frame->name_.empty()) {
        frame->name_ = name;
    }
}

// Removes one name only: a frame also known by an alias stays reachable through it. sheets_ is
// unchanged, so adding the same sheet again does not restore the name.
void SpriteFrameCache::removeSpriteFrame(const std::string& name) {
    const auto found = frames_.find(name);
    if (found != frames_.end()) {
        SpriteFrame* frame = found->second;
        // Erased before the release, so the map never holds a pointer to a destroyed frame.
        frames_.erase(found);
        frame->release();
    }
}

void SpriteFrameCache::clear() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    // Moved to a local first, so anything that runs while frames are released sees an empty cache.
    // A frame with several names is released once for each.
    frames.swap(frames_);
    sheets_.clear();
    for (auto& entry : frames) {
        entry.second->release();
    }
}

} // namespace engine
