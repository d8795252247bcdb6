// A damaged store costs only the entries its damage touches, and its repair never leaves the folder
// without a store: whatever step fails or is killed, the next start reads every intact entry again.
#include "FolderEntries.h"
#include "engine/platform/SettingsFileScanner.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextEncoding.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using engine::SettingsFileScanner;
using engine::SettingsStore;
using platform_test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

struct Saved {
    std::string key;
    bool isBool;
    int32_t number;
};

// The game's store as a save writes it, with a key of a newer version beside the game's own.
const Saved kSaved[] = {
    {"_freeDaZhao", true, 1},   {"_newer_feature", false, 3}, {"bullet_2", false, 7},
    {"bullet_3", false, 0},     {"bullet_4", false, 25},      {"bullet_5", false, 11},
    {"bullet_6", false, 2500},  {"gold", false, 100000},      {"music_enabled", true, 0},
    {"sound_enabled", true, 1},
};

std::string makeSavedStore() {
    TempDir folder;
    SettingsStore store;
    EXPECT_TRUE(store.open(folder.file("settings.xml")));
    for (const Saved& saved : kSaved) {
        saved.isBool ? store.setBool(saved.key, saved.number != 0) : store.setInt(saved.key, saved.number);
    }
    EXPECT_TRUE(store.flush()) << store.lastError();
    return readFile(folder.file("settings.xml"));
}

const std::string& savedStore() {
    static const std::string bytes = makeSavedStore();
    return bytes;
}

// Where each saved entry's own bytes lie in the file: from its "<" to the end of its closing tag.
struct Span {
    size_t begin;
    size_t end;
};

std::vector<Span> entrySpans(const std::string& file) {
    std::vector<Span> spans;
    for (const Saved& saved : kSaved) {
        const std::string element = saved.isBool ? "bool" : "int";
        const size_t begin = file.find("<" + element + " key=\"" + saved.key + "\">");
        const size_t close = file.find("</" + element + ">", begin);
        EXPECT_NE(begin, std::string::npos) << saved.key;
        spans.push_back({begin, close + element.size() + 3});
    }
    return spans;
}

std::optional<SettingsStore::Entry> firstEntry(const std::vector<SettingsStore::Entry>& entries,
                                               const std::string& key) {
    for (const SettingsStore::Entry& entry : entries) {
        if (entry.key == key) {
            return entry;
        }
    }
    return std::nullopt;
}

bool isWellFormedUtf8(const std::string& bytes) {
    return engine::TextEncoding::utf16ToUtf8(engine::TextEncoding::utf8ToUtf16(bytes)) == bytes;
}

// What the next start reads from `file`; fails the test unless it is a whole store.
std::vector<SettingsStore::Entry> wholeStore(const std::string& file) {
    const SettingsStore::FileContents contents = SettingsStore::readFile(file);
    EXPECT_EQ(contents.status, SettingsStore::FileContents::Status::Read);
    EXPECT_TRUE(contents.whole) << readFile(file);
    EXPECT_TRUE(isWellFormedUtf8(readFile(file)));
    return contents.entries;
}

// Every entry outside `damaged` (the byte range that was changed) is read with its value.
void expectIntactEntries(const std::vector<SettingsStore::Entry>& read, const std::string& file,
                         Span damaged) {
    const std::vector<Span> spans = entrySpans(savedStore());
    for (size_t i = 0; i < std::size(kSaved); ++i) {
        if (spans[i].end <= damaged.begin || spans[i].begin >= damaged.end) {
            const std::optional<SettingsStore::Entry> entry = firstEntry(read, kSaved[i].key);
            ASSERT_TRUE(entry) << kSaved[i].key << " lost from " << file;
            EXPECT_EQ(entry->isBool, kSaved[i].isBool) << kSaved[i].key;
            EXPECT_EQ(entry->number, kSaved[i].number) << kSaved[i].key;
        }
    }
}

TEST(SettingsRepairTest, ASubstitutedByteAnywhereCostsAtMostTheEntryItSitsIn) {
    const std::string good = savedStore();
    const std::vector<Span> spans = entrySpans(good);
    TempDir folder;
    const std::string file = folder.file("settings.xml");
    const char substitutes[] = {'\0', '\xff', 'x', '<', '>', '"', '&', ' ', '\n', '9'};
    for (size_t at = 0; at < good.size(); ++at) {
        for (const char substitute : substitutes) {
            if (good[at] == substitute) {
                continue;
            }
            std::string damaged = good;
            damaged[at] = substitute;
            SCOPED_TRACE(::testing::Message() << "byte " << at << " of " << good.size() << " ('" << good[at]
                                              << "') -> " << int(static_cast<unsigned char>(substitute)));
            ASSERT_TRUE(writeFile(file, damaged));
            const SettingsStore::FileContents contents = SettingsStore::readFile(file);
            expectIntactEntries(contents.entries, damaged, {at, at + 1});
            // Only the entry that holds the byte may read otherwise, and nothing unwritable is read.
            int changed = 0;
            for (const SettingsStore::Entry& entry : contents.entries) {
                EXPECT_TRUE(SettingsFileScanner::isWritableKey(entry.key)) << entry.key;
                bool saved = false;
                for (const Saved& s : kSaved) {
                    saved =
                        saved || (s.key == entry.key && s.isBool == entry.isBool && s.number == entry.number);
                }
                changed += saved ? 0 : 1;
            }
            const bool inEntry = std::any_of(spans.begin(), spans.end(), [&](const Span& span) {
                return at >= span.begin && at < span.end;
            });
            EXPECT_LE(changed, inEntry ? 1 : 0);

            // A spread of them through the whole repair: the store that replaces the damaged file
            // holds every intact entry and is well-formed.
            if (at % 7 == 0 && (substitute == '\xff' || substitute == '\0')) {
                TempDir own;
                const std::string store = own.file("settings.xml");
                ASSERT_TRUE(writeFile(store, damaged));
                SettingsStore repaired;
                ASSERT_TRUE(repaired.open(store)) << repaired.lastError();
                // (A byte that leaves the file whole, in its declaration say, is no damage to repair.)
                if (!contents.whole) {
                    EXPECT_EQ(readFile(repaired.getKeptAsidePath()), damaged);
                    expectIntactEntries(wholeStore(store), damaged, {at, at + 1});
                }
            }
        }
    }
}

struct DamagedStore {
    const char* name;
    std::string bytes;
    // Expected values of keys that the damage changes: nullopt for absent.
    std::vector<std::pair<std::string, std::optional<int32_t>>> changed;
    // The part of the file that was damaged; entries outside it must all be read.
    Span damaged;
    // Still a whole store (another key is just a key), so there is nothing to repair.
    bool whole = false;
};

std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    result.replace(result.find(from), from.size(), to);
    return result;
}

TEST(SettingsRepairTest, DamagedStoresAreRepairedWithEveryIntactEntry) {
    const std::string good = savedStore();
    const auto at = [&](const std::string& text) {
        const size_t begin = good.find(text);
        return Span{begin, begin + text.size()};
    };
    const std::string bullet2 = "<int key=\"bullet_2\">7</int>";
    const DamagedStore cases[] = {
        // One NUL where a line ends: every entry after it used to be lost.
        {"a NUL after an entry",
         replaced(good, bullet2 + "\n", bullet2 + std::string(1, '\0')),
         {},
         at("\n  <int key=\"bullet_3\"")},
        {"NULs over an entry's value",
         replaced(good, "<int key=\"bullet_2\">7<", "<int key=\"bullet_2\">" + std::string(1, '\0') + "<"),
         {{"bullet_2", std::nullopt}},
         at(bullet2)},
        {"a key renamed",
         replaced(good, "_freeDaZhao", "_freeDxZhao"),
         {{"_freeDaZhao", std::nullopt}, {"_freeDxZhao", 1}},
         at("<bool key=\"_freeDaZhao\">true</bool>"),
         true},
        {"a key with a byte that is not UTF-8",
         replaced(good, "_freeDaZhao", "_free\xffZhao"),
         {{"_freeDaZhao", std::nullopt}},
         at("<bool key=\"_freeDaZhao\">true</bool>")},
        {"the closing tag missing", replaced(good, "</settings>", ""), {}, at("</settings>")},
        {"the root's tag damaged", replaced(good, "<settings>", "<setXings>"), {}, at("<settings>")},
        {"cut in the middle of an entry",
         good.substr(0, at("<int key=\"gold\">").end + 2),
         {{"gold", std::nullopt}, {"music_enabled", std::nullopt}, {"sound_enabled", std::nullopt}},
         Span{at("<int key=\"gold\">").begin, good.size()}},
        {"garbage between entries",
         replaced(good, bullet2 + "\n", bullet2 + "\x01\xfe<</\n"),
         {},
         at("\n  <int key=\"bullet_3\"")},
    };
    for (const DamagedStore& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string file = folder.file("settings.xml");
        ASSERT_TRUE(writeFile(file, c.bytes));
        SettingsStore store;
        ASSERT_TRUE(store.open(file)) << store.lastError();
        EXPECT_EQ(store.getKeptAsidePath().empty(), c.whole);
        if (!c.whole) {
            EXPECT_EQ(readFile(store.getKeptAsidePath()), c.bytes);
        }
        ASSERT_TRUE(store.flush()) << store.lastError();
        const std::vector<SettingsStore::Entry> saved = wholeStore(file);
        expectIntactEntries(saved, c.bytes, c.damaged);
        for (const auto& [key, value] : c.changed) {
            const std::optional<SettingsStore::Entry> entry = firstEntry(saved, key);
            EXPECT_EQ(entry ? std::optional<int32_t>(entry->number) : std::nullopt, value) << key;
        }
        EXPECT_EQ(folderEntries(folder.path()).size(), c.whole ? 1u : 2u) << "the store and its damaged copy";
    }
}

struct StepFailure {
    SettingsStore::DiskStep step;
    int error;
};

// A damaged store whose gold and stocks sit after the damage.
std::string damagedStore() {
    return replaced(savedStore(), "<int key=\"bullet_2\">7</int>\n",
                    std::string("<int key=\"bullet_2\">7</int>\xff") + '\0');
}

void expectRecoveredAtTheNextStart(const std::string& file) {
    SettingsStore next;
    ASSERT_TRUE(next.open(file)) << next.lastError();
    EXPECT_EQ(next.getInt("gold", 500), 100000);
    EXPECT_EQ(next.getInt("bullet_6", 25), 2500);
    EXPECT_FALSE(next.getBool("music_enabled", true));
    EXPECT_EQ(next.getInt("_newer_feature", 0), 3);
    wholeStore(file);
}

TEST(SettingsRepairTest, ARepairThatFailsAtAnyStepLeavesAStoreTheNextStartRecovers) {
    const StepFailure failures[] = {
        {SettingsStore::DiskStep::CopyAside, ENOSPC},       {SettingsStore::DiskStep::SyncAside, EIO},
        {SettingsStore::DiskStep::CreateTemporary, ENOSPC}, {SettingsStore::DiskStep::Write, ENOSPC},
        {SettingsStore::DiskStep::SyncFile, EIO},           {SettingsStore::DiskStep::Rename, EIO},
    };
    const std::string damaged = damagedStore();
    for (const StepFailure& failure : failures) {
        SCOPED_TRACE(static_cast<int>(failure.step));
        TempDir folder;
        const std::string file = folder.file("settings.xml");
        ASSERT_TRUE(writeFile(file, damaged));
        SettingsStore store;
        store.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
            return step == failure.step ? failure.error : 0;
        });
        EXPECT_FALSE(store.open(file));
        EXPECT_NE(store.lastError().find(std::strerror(failure.error)), std::string::npos)
            << store.lastError();
        EXPECT_EQ(store.getInt("gold", 500), 100000) << "the game plays on with what was read";
        // The damaged file is still the store; a failed copy leaves nothing half-made beside it.
        EXPECT_EQ(readFile(file), damaged);
        const size_t copies = failure.step == SettingsStore::DiskStep::CopyAside ||
                                      failure.step == SettingsStore::DiskStep::SyncAside
                                  ? 0
                                  : 1;
        EXPECT_EQ(folderEntries(folder.path()).size(), 1 + copies);

        expectRecoveredAtTheNextStart(file);
        // The failed store's own next save also goes through, keeping the damaged bytes first.
        store.setWriteHook(nullptr);
        store.setInt("gold", 100001);
        ASSERT_TRUE(store.flush()) << store.lastError();
        EXPECT_EQ(SettingsStore::readFile(file).entries.size(), std::size(kSaved));
    }
}

TEST(SettingsRepairTest, AKillAtAnyStepOfARepairLeavesAStoreTheNextStartRecovers) {
    const SettingsStore::DiskStep steps[] = {
        SettingsStore::DiskStep::CopyAside,       SettingsStore::DiskStep::SyncAside,
        SettingsStore::DiskStep::CreateTemporary, SettingsStore::DiskStep::Write,
        SettingsStore::DiskStep::SyncFile,        SettingsStore::DiskStep::Rename,
        SettingsStore::DiskStep::SyncFolder,
    };
    const std::string damaged = damagedStore();
    for (const SettingsStore::DiskStep killedAt : steps) {
        SCOPED_TRACE(static_cast<int>(killedAt));
        TempDir folder;
        const std::string file = folder.file("settings.xml");
        ASSERT_TRUE(writeFile(file, damaged));
        const pid_t child = ::fork();
        if (child == 0) {
            SettingsStore store;
            store.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
                if (step == killedAt) {
                    ::_exit(0);
                }
                return 0;
            });
            store.open(file);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the step was never reached";
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        expectRecoveredAtTheNextStart(file);
    }
}

} // namespace
