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
// digits, within 32 bits; a bool is true or false; nothing else, NUL bytes included), a key that is not
// UTF-8 text, a key given twice, or a file larger than kLargestFile (not read at all). open() then reads
// it entry by entry (SettingsFileScanner): every entry whose own bytes are intact counts, wherever the
// damage is, and the damage costs only the entries it touches. It keeps a copy of the damaged bytes as
// "<file>.corrupt-<unix time>" (a new file, synced; a file too large to read is moved there instead)
// and then saves what it read over the damaged file the way flush() does, so the folder is never
// without a store: a kill, a full disk or a failure at any step leaves either the damaged file, read
// again at the next start, or the repaired one. An unreadable entry counts as absent and the caller's
// default applies. A value read with the other type than the file gives it (a bool where an int is
// asked for) also reads as absent, and the file then counts as damaged too: the next flush keeps a copy
// before writing.
//
// Entries with keys the caller never asks for (a newer version's) are kept and written back. No flush
// writes a file that is not well-formed XML: a key that is not UTF-8 text is never written.
//
// A file that cannot be read at all (no permission, an I/O error, a folder or a pipe where the file
// should be) is not damage: nothing is moved, the values start empty (defaults), and saving is off for
// the life of the store, so no later flush replaces a good file that could not be read. A folder in
// which no file can be made (read-only, no permission) also turns saving off at open(), once, with the
// values read from the file kept.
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
    // The steps that touch the disk, as seen by a write hook, in the order open() takes them: reading
    // the store file, checking that its folder takes new files, listing the folder (once per entry
    // read) for leftover temporary files, keeping a damaged file aside (copying it, or moving one too
    // large to read, then syncing the copy), and the steps of a flush.
    enum class DiskStep {
        Read,
        CheckFolder,
        ListFolder,
        CopyAside,
        SyncAside,
        CreateTemporary,
        Write,
        SyncFile,
        Rename,
        SyncFolder
    };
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
        // Larger than kLargestFile: not read at all.
        bool tooLarge = false;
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
    // is an empty store; a damaged one is copied aside (see above) and its intact values saved over it.
    // Returns false when the store cannot be used as asked: the path is empty, its folder cannot be
    // created, the file cannot be read or the folder takes no new file (saving is then off), a damaged
    // file cannot be copied aside (it stays as it is; a later flush tries again before writing) or the
    // recovered values cannot be written (the damaged file stays; a later flush tries again).
    // lastError() then says why; the values read so far stay usable either way. Temporary files left
    // by killed saves are removed.
    bool open(const std::string& filePath);
    // The file given to the last open(), or empty.
    const std::string& getPath() const { return path_; }
    // Where a copy of a damaged file was kept since the last open(), or empty when none was.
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
    // How many flushes have put a new file in place in this process (reset() keeps the count): a host
    // that copies the folder elsewhere (a browser's storage) compares it with the count it copied.
    uint64_t getSaveCount() const { return saveCount_; }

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

    // `bytesRead`, when given, receives the bytes of a file that was read.
    static FileContents readFileWith(const std::string& path, const WriteHook& hook,
                                     std::string* bytesRead = nullptr);
    bool keepDamagedFile(const std::string* bytesRead = nullptr);
    bool copyAside(const std::string& aside, const std::string* bytesRead);
    bool moveAside(const std::string& aside);
    bool syncFolder() const;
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
    bool damagedFileTooLarge_ = false;
    bool savingOff_ = false;
    // Why saving is off, for the failures of later flushes.
    std::string savingOffCause_;
    WriteHook writeHook_;
    uint64_t saveCount_ = 0;
};

} // namespace engine
