#include "engine/platform/SettingsStore.h"

#include "engine/platform/BoundedFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsFileScanner.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pugixml.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

constexpr const char* kRootName = "settings";
constexpr const char* kBoolName = "bool";
constexpr const char* kIntName = "int";

std::string errorText(int error) {
    return std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p; false with errno set when some part cannot be made or is not a folder.
bool makeFolders(const std::string& folder) {
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text of an entry, exactly as the file holds it: its one text child, which must reach the
// closing tag. The parser stops a value at a NUL byte and replaces entities, so a value is trusted
// only when the byte after the parsed text in the file is the '<' that ends it. Surrounding XML white
// space is allowed (hand-edited files indent); anything else inside the element makes it unreadable.
bool wholeText(const pugi::xml_node& entry, const std::string& bytes, std::string& text) {
    const pugi::xml_node child = entry.first_child();
    if (!child || child.type() != pugi::node_pcdata || child.next_sibling()) {
        return false;
    }
    const ptrdiff_t start = child.offset_debug();
    const std::string value = child.value();
    if (start < 0 || static_cast<size_t>(start) + value.size() >= bytes.size() ||
        bytes.compare(static_cast<size_t>(start), value.size(), value) != 0 ||
        bytes[static_cast<size_t>(start) + value.size()] != '<') {
        return false;
    }
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    size_t last = value.size();
    while (isXmlSpace(value[last - 1])) {
        --last;
    }
    text = value.substr(first, last - first);
    return true;
}

// Whether all of a store file's bytes make sense, with its entries in file order when they do.
bool readWholeStore(const std::string& bytes, std::vector<SettingsStore::Entry>& entries) {
    pugi::xml_document document;
    // As a fragment, text outside the root is kept in the tree, where it shows as junk.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_fragment);
    const pugi::xml_node root = document.document_element();
    if (!parsed || !root || std::strcmp(root.name(), kRootName) != 0) {
        return false;
    }
    for (const pugi::xml_node& top : document.children()) {
        // Comments and processing instructions may stand around the root; nothing else may.
        if (top != root && top.type() != pugi::node_comment && top.type() != pugi::node_pi &&
            top.type() != pugi::node_declaration && top.type() != pugi::node_doctype) {
            return false;
        }
    }
    std::set<std::string> seen;
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() == pugi::node_comment) {
            continue;
        }
        // Stray text or CDATA between the entries is nothing of ours.
        if (entry.type() != pugi::node_element) {
            return false;
        }
        const pugi::xml_attribute key = entry.attribute("key");
        const bool isBool = std::strcmp(entry.name(), kBoolName) == 0;
        const bool isInt = std::strcmp(entry.name(), kIntName) == 0;
        SettingsStore::Entry read{key.value(), isBool, 0};
        std::string text;
        if (!key || !(isBool || isInt) || !SettingsFileScanner::isWritableKey(read.key) ||
            !wholeText(entry, bytes, text) || !SettingsFileScanner::readValue(isBool, text, read.number) ||
            !seen.insert(read.key).second) {
            return false;
        }
        entries.push_back(std::move(read));
    }
    return true;
}

// The entries of a store file's bytes, and whether all of the file made sense. A file that does not
// is read again entry by entry, so that its damage costs only the entries it touches.
void parseStore(const std::string& bytes, SettingsStore::FileContents& contents) {
    contents.whole = readWholeStore(bytes, contents.entries);
    if (!contents.whole) {
        contents.entries = SettingsFileScanner::intactEntries(bytes);
    }
}

// Writes all of `size` bytes; false with errno set (a write that takes nothing counts as a full disk).
bool writeAll(int fd, const char* data, size_t size) {
    for (size_t written = 0; written < size;) {
        const ssize_t count = ::write(fd, data + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

SettingsStore& SettingsStore::instance() {
    // Never destroyed, so a save from a late exit path still finds it.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

SettingsStore::FileContents SettingsStore::readFile(const std::string& path) {
    return readFileWith(path, nullptr);
}

SettingsStore::FileContents SettingsStore::readFileWith(const std::string& path, const WriteHook& hook,
                                                        std::string* bytesRead) {
    FileContents contents;
    const auto unreadable = [&](const std::string& why) {
        contents.status = FileContents::Status::Unreadable;
        contents.error = "cannot read " + path + ": " + why;
        return contents;
    };
    if (const int injected = hook ? hook(DiskStep::Read, path) : 0; injected != 0) {
        return injected == ENOENT ? contents : unreadable(errorText(injected));
    }
    BoundedFile::Result file = BoundedFile::read(path, kLargestFile);
    switch (file.status) {
    case BoundedFile::Status::Missing:
        return contents;
    case BoundedFile::Status::Failed:
        return unreadable(errorText(file.error));
    case BoundedFile::Status::Folder:
        return unreadable("it is a folder, not a file");
    case BoundedFile::Status::NotRegular:
        return unreadable("it is not a regular file");
    case BoundedFile::Status::TooLarge:
        contents.status = FileContents::Status::Read;
        contents.whole = false;
        contents.tooLarge = true;
        return contents;
    case BoundedFile::Status::Read:
        break;
    }
    contents.status = FileContents::Status::Read;
    parseStore(file.bytes, contents);
    if (bytesRead != nullptr) {
        *bytesRead = std::move(file.bytes);
    }
    return contents;
}

bool SettingsStore::open(const std::string& filePath) {
    WriteHook keptHook = std::move(writeHook_);
    reset();
    writeHook_ = std::move(keptHook);
    if (filePath.empty()) {
        return fail("no settings file given");
    }
    path_ = filePath;
    folder_ = folderOf(filePath);
    if (!makeFolders(folder_)) {
        return fail("cannot use the folder " + folder_ + ": " + errorText(errno));
    }
    std::string bytes;
    const FileContents contents = readFileWith(path_, writeHook_, &bytes);
    if (contents.status == FileContents::Status::Unreadable) {
        // Not damage: the file may be good, so it must not be replaced by defaults.
        savingOff_ = true;
        savingOffCause_ = contents.error + ", so it is not replaced";
        logDebug("settings", "%s; the game runs on the defaults and saves nothing", contents.error.c_str());
        return fail(contents.error + "; saving is off");
    }
    for (const Entry& entry : contents.entries) {
        values_.emplace(entry.key, Value{entry.isBool ? Type::Boolean : Type::Integer, entry.number, true});
    }
    // A folder that takes no new file (read-only, no permission) can never be saved into: say so once
    // now rather than at every save, and run on what was read.
    if ((errno = hook(DiskStep::CheckFolder, folder_)) != 0 ||
        ::faccessat(AT_FDCWD, folder_.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        savingOff_ = true;
        const std::string cause = "cannot save into the folder " + folder_ + ": " + errorText(errno);
        savingOffCause_ = cause;
        logDebug("settings", "%s; the game runs on the settings it read and saves nothing", cause.c_str());
        return fail(cause + "; saving is off");
    }
    removeLeftoverTemporaries();
    if (contents.status == FileContents::Status::Missing || contents.whole) {
        return true;
    }
    damagedFileTooLarge_ = contents.tooLarge;
    if (!keepDamagedFile(&bytes)) {
        return false;
    }
    // What was readable replaces the damaged file at once: a kill before the game's next save loses
    // nothing, and until the new file is in place the damaged one is still there to be read again.
    return flush();
}

bool SettingsStore::keepDamagedFile(const std::string* bytesRead) {
    const std::string stem = path_ + ".corrupt-" + std::to_string(static_cast<long long>(::time(nullptr)));
    std::string aside = stem;
    struct stat info {};
    for (int attempt = 2; ::lstat(aside.c_str(), &info) == 0; ++attempt) {
        aside = stem + "-" + std::to_string(attempt);
    }
    // A file too large to read has nothing readable to lose; it is moved, not copied gigabyte by gigabyte.
    const bool kept = damagedFileTooLarge_ ? moveAside(aside) : copyAside(aside, bytesRead);
    if (!kept) {
        if (errno == ENOENT) {
            // Gone meanwhile: nothing is left to keep.
            damagedFilePending_ = false;
            return true;
        }
        damagedFilePending_ = true;
        return fail("cannot keep a copy of the damaged settings file " + path_ + " (" + lastError_ +
                    "), so it is not replaced");
    }
    damagedFilePending_ = false;
    for (auto& [key, value] : values_) {
        value.fromFile = false;
    }
    keptAsidePath_ = aside;
    logDebug("settings", "%s could not be read completely; a copy is kept as %s", path_.c_str(),
             aside.c_str());
    return true;
}

bool SettingsStore::moveAside(const std::string& aside) {
    if ((errno = hook(DiskStep::CopyAside, aside)) != 0 || ::rename(path_.c_str(), aside.c_str()) != 0) {
        lastError_ = errorText(errno);
        return false;
    }
    syncFolder();
    return true;
}

// Copies `bytesRead`, the damaged file as open() just read it, or else reads the file again (a later
// flush retrying the copy). Each step either succeeds or leaves errno set; on a failure the copy, if
// made, goes away again.
bool SettingsStore::copyAside(const std::string& aside, const std::string* bytesRead) {
    BoundedFile::Result damaged;
    if (bytesRead == nullptr) {
        damaged = BoundedFile::read(path_, kLargestFile);
        if (damaged.status == BoundedFile::Status::TooLarge) {
            // Grown past what is read since it was read: nothing readable is at stake.
            return moveAside(aside);
        }
        if (damaged.status != BoundedFile::Status::Read) {
            errno = damaged.status == BoundedFile::Status::Failed    ? damaged.error
                    : damaged.status == BoundedFile::Status::Missing ? ENOENT
                                                                     : EINVAL;
            lastError_ = "cannot read it: " + errorText(errno);
            return false;
        }
    }
    const std::string& bytes = bytesRead != nullptr ? *bytesRead : damaged.bytes;
    int to = -1;
    bool created = false;
    const auto abandon = [&](const char* what) {
        const int error = errno;
        lastError_ = std::string(what) + ": " + errorText(error);
        if (to >= 0) {
            ::close(to);
        }
        if (created) {
            ::unlink(aside.c_str());
        }
        errno = error;
        return false;
    };
    if ((errno = hook(DiskStep::CopyAside, aside)) != 0 ||
        (to = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)) < 0) {
        return abandon("cannot create the copy");
    }
    created = true;
    if (!writeAll(to, bytes.data(), bytes.size())) {
        return abandon("cannot write the copy");
    }
    if ((errno = hook(DiskStep::SyncAside, aside)) != 0 || ::fsync(to) != 0) {
        return abandon("cannot sync the copy");
    }
    const int closed = ::close(to);
    to = -1;
    if (closed != 0) {
        return abandon("cannot write the copy");
    }
    // The copy's name must be on disk before the new store replaces the original.
    if (!syncFolder()) {
        return abandon("cannot sync the folder");
    }
    return true;
}

bool SettingsStore::syncFolder() const {
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    // Some file systems cannot sync a folder at all (EINVAL); there a rename is as durable as it gets.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    errno = error;
    return synced;
}

// Temporary files are named "<file>.tmp-<pid>-<n>"; one whose process is gone was left by a kill.
// The plain "<file>.tmp" of earlier versions is always a leftover. A folder that cannot be listed is
// reported; what it holds stays.
void SettingsStore::removeLeftoverTemporaries() const {
    DIR* folder = ::opendir(folder_.c_str());
    if (folder == nullptr) {
        logDebug("settings", "cannot list the folder %s to remove leftover temporary files: %s",
                 folder_.c_str(), errorText(errno).c_str());
        return;
    }
    const std::string prefix = fileName(path_) + ".tmp";
    for (;;) {
        errno = 0;
        const int injected = hook(DiskStep::ListFolder, folder_);
        const dirent* entry = injected != 0 ? nullptr : ::readdir(folder);
        if (entry == nullptr) {
            // A large folder on a 32-bit build without 64-bit offsets fails here with EOVERFLOW.
            if (const int error = injected != 0 ? injected : errno; error != 0) {
                logDebug("settings", "cannot list the folder %s to remove leftover temporary files: %s",
                         folder_.c_str(), errorText(error).c_str());
            }
            break;
        }
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        bool leftover = name.size() == prefix.size();
        if (name.size() > prefix.size() + 1 && name[prefix.size()] == '-') {
            long pid = 0;
            const char* digits = name.c_str() + prefix.size() + 1;
            const auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), pid);
            leftover = error == std::errc() && *end == '-' && pid > 0 && pid != ::getpid() &&
                       ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (leftover) {
            ::unlinkat(::dirfd(folder), name.c_str(), 0);
        }
    }
    ::closedir(folder);
}

void SettingsStore::noteWrongType(const std::string& key) const {
    if (!damagedFilePending_) {
        damagedFilePending_ = true;
        logDebug("settings",
                 "%s holds \"%s\" with the wrong type; its default applies and the file is "
                 "kept aside at the next save",
                 path_.c_str(), key.c_str());
    }
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    if (found->second.type != Type::Boolean) {
        if (found->second.fromFile) {
            noteWrongType(key);
        }
        return defaultValue;
    }
    return found->second.number != 0;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    if (found->second.type != Type::Integer) {
        if (found->second.fromFile) {
            noteWrongType(key);
        }
        return defaultValue;
    }
    return found->second.number;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    values_[key] = Value{Type::Boolean, value ? 1 : 0, false};
}

void SettingsStore::setInt(const std::string& key, int32_t value) {
    values_[key] = Value{Type::Integer, value, false};
}

std::string SettingsStore::serialize() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRootName);
    for (const auto& [key, value] : values_) {
        // Keys from the file are checked as they are read; one set by a caller could still hold bytes
        // that would make the whole file unreadable.
        if (!SettingsFileScanner::isWritableKey(key)) {
            logDebug("settings", "a key that is not UTF-8 text is not saved");
            continue;
        }
        const bool isBool = value.type == Type::Boolean;
        pugi::xml_node entry = root.append_child(isBool ? kBoolName : kIntName);
        entry.append_attribute("key").set_value(key.c_str());
        const std::string text =
            isBool ? (value.number != 0 ? "true" : "false") : std::to_string(value.number);
        entry.text().set(text.c_str());
    }
    StringWriter writer;
    document.save(writer, "  ");
    return std::move(writer.text);
}

bool SettingsStore::flush() {
    if (path_.empty()) {
        return fail("no settings file is open");
    }
    if (savingOff_) {
        return fail("saving is off: " + savingOffCause_);
    }
    if (damagedFilePending_ && !keepDamagedFile()) {
        return false;
    }
    const std::string text = serialize();

    // Each step either succeeds or leaves errno set; whatever fails, the temporary file goes away and
    // the store itself has not been touched yet. Messages name the store, the file the player knows.
    int fd = -1;
    std::string temporary;
    // Only a temporary file of our own is removed, never one that another process made under the name.
    bool created = false;
    const auto abandon = [&](const char* what) {
        const std::string message =
            std::string("cannot save ") + path_ + ": " + what + ": " + errorText(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        if (created) {
            ::unlink(temporary.c_str());
        }
        return fail(message);
    };

    // A name of this process's own, created exclusively and never through a planted symbolic link, so
    // two programs saving into one folder never write into each other's temporary file.
    static uint64_t counter = 0;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%llu-%08llx", static_cast<long>(::getpid()),
                      static_cast<unsigned long long>(++counter),
                      static_cast<unsigned long long>(
                          std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffff));
        temporary = path_ + suffix;
        if ((errno = hook(DiskStep::CreateTemporary, temporary)) != 0) {
            break;
        }
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return abandon("cannot create a temporary file beside it");
    }
    created = true;
    if ((errno = hook(DiskStep::Write, temporary)) != 0) {
        return abandon("cannot write");
    }
    if (!writeAll(fd, text.data(), text.size())) {
        return abandon("cannot write");
    }
    if ((errno = hook(DiskStep::SyncFile, temporary)) != 0 || ::fsync(fd) != 0) {
        return abandon("cannot sync");
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return abandon("cannot close");
    }
    if ((errno = hook(DiskStep::Rename, path_)) != 0 || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        return abandon("cannot put the new file in place");
    }
    ++saveCount_;

    if ((errno = hook(DiskStep::SyncFolder, folder_)) != 0 || !syncFolder()) {
        return fail("saved " + path_ + ", but cannot sync the folder " + folder_ + ": " + errorText(errno));
    }
    lastError_.clear();
    return true;
}

bool SettingsStore::fail(const std::string& message) {
    lastError_ = message;
    return false;
}

int SettingsStore::hook(DiskStep step, const std::string& path) const {
    return writeHook_ ? writeHook_(step, path) : 0;
}

void SettingsStore::reset() {
    values_.clear();
    path_.clear();
    folder_.clear();
    keptAsidePath_.clear();
    lastError_.clear();
    damagedFilePending_ = false;
    damagedFileTooLarge_ = false;
    savingOff_ = false;
    savingOffCause_.clear();
    writeHook_ = nullptr;
}

void SettingsStore::setWriteHook(WriteHook hook) {
    writeHook_ = std::move(hook);
}

} // namespace engine
