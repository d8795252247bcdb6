// SettingsStore: the persistent key-value store of booleans and integers (gold, bullet stocks, the
// audio switches), kept in one small XML file.
//
//     <?xml version="1.0"?>
//     <settings>
//       <int key="gold">500</int>
//       <bool key="music_enabled">true</bool>
//     </settings>
//
// Reads and writes touch memory only; flush() makes the whole store durable at once. It writes a
// temporary file of its own beside the store ("<file>.tmp-<pid>-<n>", created exclusively and never
// through a symbolic link), syncs it to disk, renames it over the store and syncs the folder, so a
// crash or kill at any instant leaves either the old or the new file, never a mix and never an empty
// one, even while another process saves the same file. A flush that fails leaves the old file as it
// was and keeps every value in memory for the next flush.
//
// Damaged files are never fatal and never silently overwritten. A file is damaged when open() cannot
// make sense of all of it: cut short, not XML, another program's XML, anything after the root or a
// second root, an entry of an unknown type, a value that is not whole (an int is an optional sign and
// digits, within 32 bits; a bool is true or false; nothing else, NUL bytes included), a key given
// twice, or a file larger than kLargestFile (not read at all). open() then keeps what it can read,
// moves the file aside as "<file>.corrupt-<unix time>" and at once writes what it kept as a good store,
// so a kill before the next save loses nothing that was readable; an unreadable value counts as absent
// and the caller's default applies. A value read with the other type than the file gives it (a bool
// where an int is asked for) also reads as absent, and the file then counts as damaged too: the next
// flush moves it aside before writing.
//
// A file that cannot be read at all (no permission, an I/O error, a folder or a pipe where the file
// should be) is not damage: nothing is moved, the values start empty (defaults), and saving is off for
// the life of the store, so no later flush replaces a good file that could not be read.
//
// One process-wide store, instance(), used on the main thread only. Other instances may be made (tests
// use them to look at a file); each flush writes its whole store, so of two stores flushing one file
// the last flush wins. One process at a time should own a store file (see FolderLock).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // The steps that change the disk, as seen by a write hook: moving a damaged file aside (open, or a
    // flush retrying it), then the steps of a flush in order.
    // Read is the one step that only reads: opening and reading the store file in open().
    enum class DiskStep { Read, MoveAside, CreateTemporary, Write, SyncFile, Rename, SyncFolder };
    // Asked before each step with the file the step works on. 0 lets the step run; an errno value
    // makes it fail as if its system call had returned that error. Lets tests produce a full disk, a
    // read-only folder or an unreadable file without privileges.
    using WriteHook = std::function<int(DiskStep step, const std::string& path)>;

    // Larger store files are damage and are not read (the game's own store is a few hundred bytes).
    static constexpr size_t kLargestFile = 1024 * 1024;

    // One entry of a store file, in the order of the file.
    struct Entry {
        std::string key;
        bool isBool = false;
        int32_t number = 0;
    };
    // What a store file holds, read without changing anything on disk.
    struct FileContents {
        enum class Status { Missing, Unreadable, Read };
        Status status = Status::Missing;
        // The readable entries in file order; a key given twice appears twice (the first one counts).
        std::vector<Entry> entries;
        // False when anything in the file is damaged (see above).
        bool whole = true;
        // Why an Unreadable file could not be read.
        std::string error;
    };
    // Reads `path` the way open() does (at most kLargestFile bytes, a regular file only).
    static FileContents readFile(const std::string& path);

    static SettingsStore& instance();

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Forgets the values in memory and loads `filePath`, creating its folder when needed. A missing file
    // is an empty store; a damaged one is moved aside (see above), its readable values kept and written
    // back as a good store. Returns false when the store cannot be used as asked: the path is empty,
    // its folder cannot be created, the file cannot be read (saving is then off), a damaged file cannot
    // be moved aside (a later flush tries that again before writing) or the recovered values cannot be
    // written (a later flush tries again). lastError() then says why; the values read so far stay
    // usable either way. Temporary files left by killed saves are removed.
    bool open(const std::string& filePath);
    // The file given to the last open(), or empty.
    const std::string& getPath() const { return path_; }
    // Where a damaged file was moved since the last open(), or empty when nothing was moved.
    const std::string& getKeptAsidePath() const { return keptAsidePath_; }
    // True when the file could not be read and flush() refuses to write.
    bool isSavingOff() const { return savingOff_; }

    // The stored value, or `defaultValue` when the key is absent or holds the other type (a value of
    // the other type that came from the file marks the file as damaged, see above).
    bool getBool(const std::string& key, bool defaultValue) const;
    int32_t getInt(const std::string& key, int32_t defaultValue) const;
    // In memory only; a key set with the other type before changes type.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);

    // Writes every value to the file given to open(). Returns false, with lastError() set, when no file
    // was opened, saving is off or any step fails; the old file is then untouched, except after a
    // failed folder sync, when the new file is already in place but may not survive a power cut.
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
        // Read from the file by open() and not set since.
        bool fromFile;
    };

    static FileContents readFileWith(const std::string& path, const WriteHook& hook);
    bool moveDamagedFileAside();
    void removeLeftoverTemporaries() const;
    void noteWrongType(const std::string& key) const;
    bool fail(const std::string& message);
    int hook(DiskStep step, const std::string& path) const;
    std::string serialize() const;

    std::map<std::string, Value> values_;
    std::string path_;
    std::string folder_;
    std::string keptAsidePath_;
    std::string lastError_;
    // Set from the const getters when they meet a value of the other type from the file.
    mutable bool damagedFilePending_ = false;
    bool savingOff_ = false;
    WriteHook writeHook_;
};

} // namespace engine
