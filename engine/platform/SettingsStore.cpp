#include "engine/platform/SettingsStore.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pugixml.hpp>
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

bool readWholeFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return true;
}

std::string trimmed(const char* text) {
    std::string value = text;
    const char* space = " \t\r\n";
    const size_t first = value.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return value.substr(first, value.find_last_not_of(space) - first + 1);
}

bool parseBool(const std::string& text, int32_t& value) {
    if (text == "true" || text == "false") {
        value = text == "true" ? 1 : 0;
        return true;
    }
    return false;
}

bool parseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && last == end;
}

// On a parse error pugixml keeps the tree read so far, whose last entry may have been cut in the
// middle of its value ("<int key="gold">50" from "500"). That entry is trusted only if its closing tag
// made it into the file: the value text ends at the first '<' after it.
bool closingTagFollows(const pugi::xml_node& entry, const std::string& bytes) {
    const ptrdiff_t start = entry.offset_debug();
    return start >= 0 && bytes.find(std::string("</") + entry.name() + ">", static_cast<size_t>(start)) !=
                             std::string::npos;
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
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        return fail("cannot look at " + path_ + ": " + errorText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(path_ + " is not a file");
    }
    std::string bytes;
    const bool readable = readWholeFile(path_, bytes);
    if (readable && load(bytes)) {
        return true;
    }
    if (!readable) {
        values_.clear();
    }
    return moveDamagedFileAside();
}

bool SettingsStore::load(const std::string& bytes) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    bool complete = static_cast<bool>(parsed);
    const pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), kRootName) != 0) {
        return false;
    }
    const pugi::xml_node lastEntry = root.last_child();
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) {
            // Stray text or CDATA between the entries: nothing of ours.
            complete = false;
            continue;
        }
        if (!parsed && entry == lastEntry && !closingTagFollows(entry, bytes)) {
            continue;
        }
        const pugi::xml_attribute key = entry.attribute("key");
        const bool isBool = std::strcmp(entry.name(), kBoolName) == 0;
        const bool isInt = std::strcmp(entry.name(), kIntName) == 0;
        Value value{isBool ? Type::Boolean : Type::Integer, 0};
        const std::string text = trimmed(entry.child_value());
        const bool valid = key && (isBool || isInt) && !entry.find_child([](const pugi::xml_node& child) {
            return child.type() == pugi::node_element;
        }) && (isBool ? parseBool(text, value.number) : parseInt(text, value.number));
        if (!valid || !values_.emplace(key.value(), value).second) {
            // Unreadable or a second entry for one key: the first readable one wins.
            complete = false;
        }
    }
    return complete;
}

bool SettingsStore::moveDamagedFileAside() {
    const std::string stem = path_ + ".corrupt-" + std::to_string(static_cast<long long>(::time(nullptr)));
    std::string aside = stem;
    struct stat info {};
    for (int attempt = 2; ::lstat(aside.c_str(), &info) == 0; ++attempt) {
        aside = stem + "-" + std::to_string(attempt);
    }
    if ((errno = hook(DiskStep::MoveAside, path_)) != 0 || ::rename(path_.c_str(), aside.c_str()) != 0) {
        damagedFilePending_ = true;
        return fail("cannot move the damaged settings file " + path_ + " aside: " + errorText(errno));
    }
    damagedFilePending_ = false;
    keptAsidePath_ = aside;
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    logDebug("settings", "%s could not be read completely; kept aside as %s", path_.c_str(), aside.c_str());
    return true;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || found->second.type != Type::Boolean) {
        return defaultValue;
    }
    return found->second.number != 0;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || found->second.type != Type::Integer) {
        return defaultValue;
    }
    return found->second.number;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    values_[key] = Value{Type::Boolean, value ? 1 : 0};
}

void SettingsStore::setInt(const std::string& key, int32_t value) {
    values_[key] = Value{Type::Integer, value};
}

std::string SettingsStore::serialize() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRootName);
    for (const auto& [key, value] : values_) {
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
    if (damagedFilePending_ && !moveDamagedFileAside()) {
        return false;
    }
    const std::string text = serialize();
    const std::string temporary = path_ + ".tmp";

    // Each step either succeeds or leaves errno set; whatever fails, the temporary file goes away and
    // the store itself has not been touched yet.
    int fd = -1;
    const auto abandon = [&](const char* what) {
        const std::string message = std::string(what) + " " + temporary + ": " + errorText(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return fail(message);
    };

    if ((errno = hook(DiskStep::CreateTemporary, temporary)) != 0 ||
        (fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0) {
        return abandon("cannot create");
    }
    if ((errno = hook(DiskStep::Write, temporary)) != 0) {
        return abandon("cannot write");
    }
    for (size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = ENOSPC;
            }
            return abandon("cannot write");
        }
        written += static_cast<size_t>(count);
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
        return abandon("cannot rename over the store");
    }

    const int folder = (errno = hook(DiskStep::SyncFolder, folder_)) != 0
                           ? -1
                           : ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Some file systems cannot sync a folder at all (EINVAL); there the rename is as durable as it gets.
    if (folder < 0 || (::fsync(folder) != 0 && errno != EINVAL)) {
        const std::string message = "cannot sync the folder " + folder_ + ": " + errorText(errno);
        if (folder >= 0) {
            ::close(folder);
        }
        return fail(message);
    }
    ::close(folder);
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
    writeHook_ = nullptr;
}

void SettingsStore::setWriteHook(WriteHook hook) {
    writeHook_ = std::move(hook);
}

} // namespace engine
