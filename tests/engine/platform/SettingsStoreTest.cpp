#include "engine/platform/SettingsStore.h"

#include "FolderEntries.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using engine::SettingsStore;
using platform_test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string&, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    // Kept-aside copies of the store in the folder.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> names;
        for (const std::string& name : folderEntries(folder.path())) {
            if (name.rfind("settings.xml.corrupt-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    TempDir folder;
    std::string path = folder.file("settings.xml");
    SettingsStore store;
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, ValuesSurviveFlushAndReopenWithTheirTypes) {
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.getBool("music_enabled", true));
    EXPECT_EQ(store.getInt("gold", 500), 500);

    store.setBool("music_enabled", false);
    store.setInt("gold", -7);
    store.setInt("max", INT32_MAX);
    store.setInt("min", INT32_MIN);
    store.setInt("odd <key> & \"quotes\"", 3);
    store.setInt("became_bool", 1);
    store.setBool("became_bool", true);
    ASSERT_TRUE(store.flush()) << store.lastError();
    EXPECT_TRUE(store.lastError().empty());

    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_FALSE(reader.getBool("music_enabled", true));
    EXPECT_EQ(reader.getInt("gold", 500), -7);
    EXPECT_EQ(reader.getInt("max", 0), INT32_MAX);
    EXPECT_EQ(reader.getInt("min", 0), INT32_MIN);
    EXPECT_EQ(reader.getInt("odd <key> & \"quotes\"", 0), 3);
    EXPECT_TRUE(reader.getBool("became_bool", false));
    // A value read as the other type is absent.
    EXPECT_EQ(reader.getInt("became_bool", 42), 42);
    EXPECT_TRUE(reader.getBool("gold", true));
    EXPECT_TRUE(reader.getKeptAsidePath().empty());
    EXPECT_TRUE(keptAside().empty());

    const std::string text = readFile(path);
    EXPECT_NE(text.find("<settings>"), std::string::npos);
    EXPECT_NE(text.find("<bool key=\"music_enabled\">false</bool>"), std::string::npos);
    EXPECT_NE(text.find("<int key=\"gold\">-7</int>"), std::string::npos);
}

TEST_F(SettingsStoreTest, OpenForgetsThePreviousStoreAndResetForgetsEverything) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 9);
    ASSERT_TRUE(store.open(folder.file("other.xml")));
    EXPECT_EQ(store.getInt("gold", 500), 500);
    EXPECT_EQ(store.getPath(), folder.file("other.xml"));

    store.setInt("gold", 9);
    store.reset();
    EXPECT_EQ(store.getInt("gold", 500), 500);
    EXPECT_TRUE(store.getPath().empty());
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastError().empty());
}

TEST_F(SettingsStoreTest, OpenMakesMissingFoldersAndFailsOnlyWhenTheFolderCannotBeUsed) {
    const std::string nested = folder.file("a/b/c/settings.xml");
    ASSERT_TRUE(store.open(nested)) << store.lastError();
    store.setInt("gold", 1);
    ASSERT_TRUE(store.flush()) << store.lastError();
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));

    writeFile(folder.file("plain"), "a file, not a folder");
    EXPECT_FALSE(store.open(folder.file("plain/sub/settings.xml")));
    EXPECT_NE(store.lastError().find("plain"), std::string::npos) << store.lastError();
    EXPECT_EQ(store.getInt("gold", 500), 500);

    std::filesystem::create_directory(folder.file("a-folder"));
    EXPECT_FALSE(store.open(folder.file("a-folder")));
    EXPECT_FALSE(store.lastError().empty());

    EXPECT_FALSE(store.open(""));
    EXPECT_FALSE(store.lastError().empty());
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::optional<bool> music;
    std::optional<int32_t> gold;
    std::optional<int32_t> bullet;
    bool keptAside;
};

std::string binaryGarbage() {
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 24));
    }
    bytes[10] = '\0';
    return bytes;
}

const std::string kGood = "<?xml version=\"1.0\"?>\n<settings>\n  <bool key=\"music_enabled\">false</bool>\n"
                          "  <int key=\"gold\">500</int>\n  <int key=\"bullet_2\">17</int>\n</settings>\n";

std::string cutAfter(const std::string& marker) {
    return kGood.substr(0, kGood.find(marker) + marker.size());
}

std::string entries(const std::string& body) {
    return "<?xml version=\"1.0\"?><settings>" + body + "</settings>";
}

TEST_F(SettingsStoreTest, DamagedFilesKeepWhatIsReadableAndAreMovedAsideIntact) {
    const DamagedCase cases[] = {
        {"valid", kGood, false, 500, 17, false},
        {"whitespace and comments",
         entries("<!-- note --> <int key=\"gold\">\n 42 \n</int>"),
         {},
         42,
         {},
         false},
        {"empty", "", {}, {}, {}, true},
        {"only whitespace", " \n\t", {}, {}, {}, true},
        {"cut in the declaration", "<?xml vers", {}, {}, {}, true},
        {"cut in a value", cutAfter("<int key=\"gold\">50"), false, {}, {}, true},
        {"cut in a closing tag", cutAfter("500</in"), false, {}, {}, true},
        {"cut in a key", cutAfter("<int key=\"bul"), false, 500, {}, true},
        {"cut after an entry", cutAfter("500</int>"), false, 500, {}, true},
        {"cut before the root closes", cutAfter("17</int>\n"), false, 500, 17, true},
        {"binary garbage", binaryGarbage(), {}, {}, {}, true},
        {"garbage after an entry", entries("<int key=\"gold\">8</int>\x01\x02<\xff\xfe"), {}, 8, {}, true},
        {"foreign xml",
         "<?xml version=\"1.0\"?><plist><dict><key>gold</key><integer>9</integer></dict></plist>",
         {},
         {},
         {},
         true},
        {"our entries under a foreign root", "<config><int key=\"gold\">9</int></config>", {}, {}, {}, true},
        {"json", "{\"gold\": 9}", {}, {}, {}, true},
        {"wrong types",
         entries("<bool key=\"music_enabled\">7</bool><int key=\"gold\">true</int>"
                 "<int key=\"bullet_2\">25</int>"),
         {},
         {},
         25,
         true},
        {"bool spelled otherwise",
         entries("<bool key=\"music_enabled\">TRUE</bool><int key=\"gold\">3</int>"),
         {},
         3,
         {},
         true},
        {"huge numbers",
         entries("<int key=\"gold\">99999999999</int><int key=\"bullet_2\">-2147483648</int>"),
         {},
         {},
         INT32_MIN,
         true},
        {"just past the range",
         entries("<int key=\"gold\">2147483648</int><int key=\"bullet_2\">-2147483649</int>"),
         {},
         {},
         {},
         true},
        {"number with junk",
         entries("<int key=\"gold\">12abc</int><int key=\"bullet_2\">1.5</int>"),
         {},
         {},
         {},
         true},
        {"empty value", entries("<int key=\"gold\"></int><int key=\"bullet_2\"/>"), {}, {}, {}, true},
        {"unknown entry type",
         entries("<string key=\"name\">x</string><int key=\"gold\">4</int>"),
         {},
         4,
         {},
         true},
        {"entry without a key", entries("<int>4</int><int key=\"bullet_2\">5</int>"), {}, {}, 5, true},
        {"nested element", entries("<int key=\"gold\"><b>4</b></int>"), {}, {}, {}, true},
        {"key given twice", entries("<int key=\"gold\">1</int><int key=\"gold\">2</int>"), {}, 1, {}, true},
        {"stray text", entries("hello<int key=\"gold\">6</int>"), {}, 6, {}, true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir own;
        const std::string file = own.file("settings.xml");
        writeFile(file, c.bytes);
        logLines.clear();
        SettingsStore damaged;
        ASSERT_TRUE(damaged.open(file)) << damaged.lastError();
        EXPECT_EQ(logLines.size(), c.keptAside ? 1u : 0u);

        EXPECT_EQ(damaged.getBool("music_enabled", true), c.music.value_or(true));
        EXPECT_EQ(damaged.getBool("music_enabled", false), c.music.value_or(false));
        EXPECT_EQ(damaged.getInt("gold", 500), c.gold.value_or(500));
        EXPECT_EQ(damaged.getInt("gold", -1), c.gold.value_or(-1));
        EXPECT_EQ(damaged.getInt("bullet_2", 25), c.bullet.value_or(25));

        const std::vector<std::string> names = folderEntries(own.path());
        if (c.keptAside) {
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0].rfind("settings.xml.corrupt-", 0), 0u) << names[0];
            EXPECT_EQ(damaged.getKeptAsidePath(), own.file(names[0]));
            EXPECT_EQ(readFile(own.file(names[0])), c.bytes);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"settings.xml"});
            EXPECT_TRUE(damaged.getKeptAsidePath().empty());
        }

        // The next save writes a clean store and leaves the kept-aside copy alone.
        ASSERT_TRUE(damaged.flush()) << damaged.lastError();
        SettingsStore reread;
        ASSERT_TRUE(reread.open(file));
        EXPECT_TRUE(reread.getKeptAsidePath().empty());
        EXPECT_EQ(reread.getInt("gold", 500), c.gold.value_or(500));
        EXPECT_EQ(folderEntries(own.path()).size(), c.keptAside ? 2u : 1u);
    }
}

TEST_F(SettingsStoreTest, ASecondDamagedFileInTheSameSecondGetsItsOwnName) {
    writeFile(path, "garbage one");
    ASSERT_TRUE(store.open(path));
    writeFile(path, "garbage two");
    ASSERT_TRUE(store.open(path));
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readFile(folder.file(aside[0])), readFile(folder.file(aside[1])));
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    writeFile(path, entries("<int key=\"gold\">77</int>junk<"));
    int refusals = 1;
    store.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
        return step == SettingsStore::DiskStep::MoveAside && refusals-- > 0 ? EACCES : 0;
    });
    EXPECT_FALSE(store.open(path));
    EXPECT_NE(store.lastError().find(std::strerror(EACCES)), std::string::npos) << store.lastError();
    EXPECT_EQ(store.getInt("gold", 500), 77);

    // The next flush moves the damaged file aside first, then writes the store.
    store.setInt("gold", 78);
    ASSERT_TRUE(store.flush()) << store.lastError();
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(folder.file(aside[0])), entries("<int key=\"gold\">77</int>junk<"));
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 78);
}

struct FlushFailure {
    SettingsStore::DiskStep step;
    int error;
};

TEST_F(SettingsStoreTest, AFailedFlushKeepsTheOldStoreAndTheNewValuesForTheNextFlush) {
    const FlushFailure failures[] = {
        {SettingsStore::DiskStep::CreateTemporary, EROFS}, {SettingsStore::DiskStep::CreateTemporary, EACCES},
        {SettingsStore::DiskStep::Write, ENOSPC},          {SettingsStore::DiskStep::SyncFile, EIO},
        {SettingsStore::DiskStep::Rename, EROFS},
    };
    for (const FlushFailure& failure : failures) {
        SCOPED_TRACE(static_cast<int>(failure.step));
        SCOPED_TRACE(std::strerror(failure.error));
        TempDir own;
        const std::string file = own.file("settings.xml");
        SettingsStore saver;
        ASSERT_TRUE(saver.open(file));
        saver.setInt("gold", 100);
        ASSERT_TRUE(saver.flush());
        const std::string oldBytes = readFile(file);

        saver.setInt("gold", 200);
        saver.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
            return step == failure.step ? failure.error : 0;
        });
        EXPECT_FALSE(saver.flush());
        EXPECT_NE(saver.lastError().find(std::strerror(failure.error)), std::string::npos)
            << saver.lastError();
        EXPECT_EQ(readFile(file), oldBytes);
        EXPECT_EQ(folderEntries(own.path()), std::vector<std::string>{"settings.xml"})
            << "no temporary file is left";
        EXPECT_EQ(saver.getInt("gold", 500), 200);

        saver.setWriteHook(nullptr);
        ASSERT_TRUE(saver.flush()) << saver.lastError();
        EXPECT_TRUE(saver.lastError().empty());
        SettingsStore reader;
        ASSERT_TRUE(reader.open(file));
        EXPECT_EQ(reader.getInt("gold", 500), 200);
    }
}

TEST_F(SettingsStoreTest, AFailedFolderSyncIsReportedThoughTheNewStoreIsInPlace) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 1);
    store.setWriteHook([](SettingsStore::DiskStep step, const std::string&) {
        return step == SettingsStore::DiskStep::SyncFolder ? EIO : 0;
    });
    EXPECT_FALSE(store.flush());
    EXPECT_NE(store.lastError().find("folder"), std::string::npos) << store.lastError();
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 1);
}

TEST_F(SettingsStoreTest, AFlushThatTheFileSystemRefusesLeavesTheOldStore) {
    // Root ignores permissions, but nobody can create a file where a non-empty folder stands.
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 100);
    ASSERT_TRUE(store.flush());
    const std::string oldBytes = readFile(path);
    std::filesystem::create_directories(path + ".tmp/blocker");

    store.setInt("gold", 200);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_EQ(readFile(path), oldBytes);

    std::filesystem::remove_all(path + ".tmp");
    ASSERT_TRUE(store.flush()) << store.lastError();
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 200);
}

TEST_F(SettingsStoreTest, ALeftoverTemporaryFileFromACrashIsIgnoredAndReplaced) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 100);
    ASSERT_TRUE(store.flush());
    writeFile(path + ".tmp", "<settings><int key=\"gold\">666</int>");

    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 100);
    EXPECT_TRUE(keptAside().empty());
    ASSERT_TRUE(reader.flush());
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.xml"});
}

TEST_F(SettingsStoreTest, TheProcessWideStoreIsOneObject) {
    EXPECT_EQ(&SettingsStore::instance(), &SettingsStore::instance());
}

} // namespace
