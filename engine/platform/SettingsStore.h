// SettingsStore: the persistent key-value store of booleans and integers (gold, bullet stocks, the
// audio switches), kept in one small XML file.
//
//     <?xml version="1.0"?>
//     <settings>
//       <int key="gold">500</int>
//       <bool key="music_enabled">true</bool>
//     </settings>
//
// Reads and writes touch memory only; flush() makes the whole store durable at once. It writes
// "<file>.tmp" beside the store, syncs it to disk, renames it over the store and syncs the folder, so a
// crash or kill at any instant leaves either the old or the new file, never a mix and never an empty
// one. A flush that fails leaves the old file as it was and keeps every value in memory for the next
// flush.
//
// Damaged files are never fatal and never silently overwritten. When open() finds a file it cannot
// read completely (cut short, not XML, another program's XML, an entry of an unknown type, a value
// that does not parse or does not fit in 32 bits, a key given twice), it loads what it can read, moves
// the file aside as "<file>.corrupt-<unix time>" and treats every unreadable value as absent, so the
// caller's defaults apply. A value that is present but of the other type also reads as absent.
//
// One process-wide store, instance(), used on the main thread only. Other instances may be made (tests
// use them to look at a file); each flush writes its whole store, so of two stores flushing one file
// the last flush wins. One process at a time should own a store file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    // The steps that change the disk, as seen by a write hook: moving a damaged file aside (open, or a
    // flush retrying it), then the steps of a flush in order.
    enum class DiskStep { MoveAside, CreateTemporary, Write, SyncFile, Rename, SyncFolder };
    // Asked before each step with the file the step works on. 0 lets the step run; an errno value
    // makes it fail as if its system call had returned that error. Lets tests produce a full disk or
    // a read-only folder without privileges.
    using WriteHook = std::function<int(DiskStep step, const std::string& path)>;

    static SettingsStore& instance();

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Forgets the values in memory and loads `filePath`, creating its folder when needed. A missing file
    // is an empty store; a damaged one is moved aside (see above) and its readable values kept.
    // Returns false only when the store cannot be used at all: the path is empty, its folder cannot be
    // created, the path names something other than a file, or a damaged file cannot be moved aside (a
    // later flush tries that again before writing). lastError() then says why; the values read so far
    // stay usable either way.
    bool open(const std::string& filePath);
    // The file given to the last open(), or empty.
    const std::string& getPath() const { return path_; }
    // Where the last open() moved a damaged file, or empty when it moved nothing.
    const std::string& getKeptAsidePath() const { return keptAsidePath_; }

    // The stored value, or `defaultValue` when the key is absent or holds the other type.
    bool getBool(const std::string& key, bool defaultValue) const;
    int32_t getInt(const std::string& key, int32_t defaultValue) const;
    // In memory only; a key set with the other type before changes type.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);

    // Writes every value to the file given to open(). Returns false, with lastError() set, when no file
    // was opened or any step fails; the old file is then untouched, except after a failed folder sync,
    // when the new file is already in place but may not survive a power cut.
    bool flush();
    // Why the last open() or flush() failed; empty after a success.
    const std::string& lastError() const { return lastError_; }

    // Forgets the values, the path, the last error and the write hook, as if never opened.
    void reset();
    // Test seam; an empty function removes the hook.
    void setWriteHook(WriteHook hook);

private:
    enum class Type { Boolean, Integer };
    struct Value {
        Type type;
        int32_t number;
    };

    bool load(const std::string& bytes);
    bool moveDamagedFileAside();
    bool fail(const std::string& message);
    int hook(DiskStep step, const std::string& path) const;
    std::string serialize() const;

    std::map<std::string, Value> values_;
    std::string path_;
    std::string folder_;
    std::string keptAsidePath_;
    std::string lastError_;
    bool damagedFilePending_ = false;
    WriteHook writeHook_;
};

} // namespace engine
