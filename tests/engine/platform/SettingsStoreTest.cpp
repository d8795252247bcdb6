/*
 * Drives engine::SettingsStore against real files in temporary folders and checks what reaches the
 * disk, what a second store reads back and what lastError and the log say. Most tests follow one
 * path: open a file, set values, flush, then open the same path with a fresh store so that the
 * answers come from disk and not from memory. Disk errors are injected through the write hook,
 * which is told the step about to run and returns 0 to let it go on or an errno value to make it
 * fail. A hook that must affect open has to be set before open. The fixture's log sink collects
 * each message, so tests can count them.
 */
#include "engine/platform/SettingsStore.h"

#include "FolderEntries.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using engine::SettingsStore;
using platform_test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

// Gives each test its own folder, a settings.xml path inside it, a closed store and a record of
// the log lines written while it runs.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds `this`, so it may be called only while the fixture lives; TearDown has
        // to take it out again.
        engine::setLogSink([this](const std::string&, const std::string& line) { logLines.push_back(line); });
    }
    // Without this the global sink would keep a pointer to a destroyed fixture, and the next log
    // line from any later code would write through it.
    void TearDown() override { engine::setLogSink(nullptr); }

    // Kept-aside copies of the store in the folder.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> names;
        for (const std::string& name : folderEntries(folder.path())) {
            // rfind with position 0 can match at the start of the name only, so this is a prefix
            // test.
            if (name.rfind("settings.xml.corrupt-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Must stay declared before `path`: members are initialised in declaration order, and the
    // initialiser of `path` calls folder.file().
    TempDir folder;
    std::string path = folder.file("settings.xml");
    SettingsStore store;
    // Filled by the sink from SetUp. Tests that loop over cases clear it before each open, since
    // it would otherwise still count the lines of earlier cases.
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, ValuesSurviveFlushAndReopenWithTheirTypes) {
    ASSERT_TRUE(store.open(path));
    // The file does not exist yet, so both reads must hand back the fallback given by the caller.
    EXPECT_TRUE(store.getBool("music_enabled", true));
    EXPECT_EQ(store.getInt("gold", 500), 500);

    store.setBool("music_enabled", false);
    store.setInt("gold", -7);
    // The two ends of the int32_t range must make the trip through text without overflow or a lost
    // sign.
    store.setInt("max", INT32_MAX);
    store.setInt("min", INT32_MIN);
    // The key contains <, >, & and quotes, which have a meaning in XML; unless they are escaped on
    // writing and restored on reading, the file would not parse or the key would not be found.
    store.setInt("odd <key> & \"quotes\"", 3);
    store.setInt("became_bool", 1);
    // A second set under the same key replaces the value together with its type. If the int entry
    // stayed in the file, the key would be there twice.
    store.setBool("became_bool", true);
    ASSERT_TRUE(store.flush()) << store.lastError();
    EXPECT_TRUE(store.lastError().empty());

    // A separate object shares no memory with `store`, so whatever it returns was read from the
    // file.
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

    // Pins the text format itself. If writer and reader changed together, the checks above would
    // still pass while files written earlier could no longer be read.
    const std::string text = readFile(path);
    EXPECT_NE(text.find("<settings>"), std::string::npos);
    EXPECT_NE(text.find("<bool key=\"music_enabled\">false</bool>"), std::string::npos);
    EXPECT_NE(text.find("<int key=\"gold\">-7</int>"), std::string::npos);
}

TEST_F(SettingsStoreTest, OpenForgetsThePreviousStoreAndResetForgetsEverything) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 9);
    // The 9 was not flushed, and opening another path drops it instead of carrying it over to the
    // new file.
    ASSERT_TRUE(store.open(folder.file("other.xml")));
    EXPECT_EQ(store.getInt("gold", 500), 500);
    EXPECT_EQ(store.getPath(), folder.file("other.xml"));

    store.setInt("gold", 9);
    store.reset();
    EXPECT_EQ(store.getInt("gold", 500), 500);
    EXPECT_TRUE(store.getPath().empty());
    // After reset there is no path to write to, so flush has to fail and say why.
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastError().empty());
}

TEST_F(SettingsStoreTest, OpenMakesMissingFoldersAndFailsOnlyWhenTheFolderCannotBeUsed) {
    // None of a, b and c exists; open has to create the whole chain, or the flush below would have
    // no folder to write in.
    const std::string nested = folder.file("a/b/c/settings.xml");
    ASSERT_TRUE(store.open(nested)) << store.lastError();
    store.setInt("gold", 1);
    ASSERT_TRUE(store.flush()) << store.lastError();
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));

    // A regular file used as a path component: no folder can be made below it, and the message has
    // to name the culprit.
    writeFile(folder.file("plain"), "a file, not a folder");
    EXPECT_FALSE(store.open(folder.file("plain/sub/settings.xml")));
    EXPECT_NE(store.lastError().find("plain"), std::string::npos) << store.lastError();
    // A failed open still leaves a store that answers with fallbacks, and the gold of 1 from the
    // nested store is gone.
    EXPECT_EQ(store.getInt("gold", 500), 500);

    // Here the parent folder is fine, but the settings path itself is a folder.
    std::filesystem::create_directory(folder.file("a-folder"));
    EXPECT_FALSE(store.open(folder.file("a-folder")));
    EXPECT_FALSE(store.lastError().empty());

    EXPECT_FALSE(store.open(""));
    EXPECT_FALSE(store.lastError().empty());
}

// One input file and what opening it must yield. An empty optional means that the key must count
// as absent, so that the caller's fallback comes back.
struct DamagedCase {
    const char* name;
    std::string bytes;
    std::optional<bool> music;
    std::optional<int32_t> gold;
    std::optional<int32_t> bullet;
    // Also decides the log check: one line when a copy is kept, none otherwise.
    bool keptAside;
};

// Makes 600 bytes that look random but are the same on every run, so a failure can be repeated.
// The seed is unsigned, so the multiplication wraps around by definition, and the top byte of each
// state is taken.
std::string binaryGarbage() {
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 24));
    }
    // Puts a NUL in for certain, whatever the generator yields, to catch code that treats the file
    // as a C string and stops early.
    bytes[10] = '\0';
    return bytes;
}

const std::string kGood = "<?xml version=\"1.0\"?>\n<settings>\n  <bool key=\"music_enabled\">false</bool>\n"
                          "  <int key=\"gold\">500</int>\n  <int key=\"bullet_2\">17</int>\n</settings>\n";

// Returns kGood up to and including the first match of `marker`: cutAfter("500</in") ends in the
// middle of gold's closing tag. The marker must occur in kGood; otherwise npos plus the marker's
// size wraps round to a small number and the cut lands near the start.
std::string cutAfter(const std::string& marker) {
    return kGood.substr(0, kGood.find(marker) + marker.size());
}

// Wraps `body` in a correct declaration and root, so that any damage in a case comes from the body
// alone.
std::string entries(const std::string& body) {
    return "<?xml version=\"1.0\"?><settings>" + body + "</settings>";
}

TEST_F(SettingsStoreTest, DamagedFilesKeepWhatIsReadableAndAreCopiedAsideIntact) {
    // Entries are judged one by one: a bad one is dropped and its readable neighbours stay. In
    // "huge numbers", 99999999999 does not fit an int32_t and is dropped, not clamped, while
    // -2147483648 just fits and is kept. In "cut in a value" the text ends at 50 without a closing
    // tag, so gold is absent and not 50. In "key given twice" the first value, 1, wins. A signed
    // number such as +5, white space around a number and comments between entries are no damage.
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
        {"signs", entries("<int key=\"gold\">+5</int><int key=\"bullet_2\">-0</int>"), {}, 5, 0, false},
        {"NUL bytes after a value",
         entries(std::string("<int key=\"gold\">1\0\0\0</int><int key=\"bullet_2\">3</int>", 47)),
         {},
         {},
         {},
         true},
        {"NUL byte inside a bool",
         entries(std::string("<bool key=\"music_enabled\">fa\0se</bool><int key=\"gold\">2</int>", 60)),
         {},
         {},
         {},
         true},
        {"a sign alone or doubled",
         entries("<int key=\"gold\">-</int><int key=\"bullet_2\">+-4</int>"),
         {},
         {},
         {},
         true},
        {"junk inside the number",
         entries("<int key=\"gold\">4 2</int><int key=\"bullet_2\">0x10</int>"),
         {},
         {},
         {},
         true},
        {"an entity for a digit",
         entries("<int key=\"gold\">&#52;2</int><int key=\"bullet_2\">8</int>"),
         {},
         {},
         8,
         true},
        {"a comment inside a value", entries("<int key=\"gold\">4<!-- x -->2</int>"), {}, {}, {}, true},
        {"junk after the root", entries("<int key=\"gold\">7</int>") + "trailing", {}, 7, {}, true},
        {"a second root",
         entries("<int key=\"gold\">7</int>") + "<settings><int key=\"gold\">8</int></settings>",
         {},
         7,
         {},
         true},
        {"a comment after the root",
         entries("<int key=\"gold\">7</int>") + "\n<!-- saved -->\n",
         {},
         7,
         {},
         false},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so that the folder listings below hold nothing from an earlier
        // case.
        TempDir own;
        const std::string file = own.file("settings.xml");
        writeFile(file, c.bytes);
        logLines.clear();
        SettingsStore damaged;
        // Damage does not make open fail: it returns true with whatever could be read.
        ASSERT_TRUE(damaged.open(file)) << damaged.lastError();
        EXPECT_EQ(logLines.size(), c.keptAside ? 1u : 0u);

        // Two reads with opposite fallbacks tell a stored value from an absent one. A stored false
        // gives false both times; an absent key gives true, then false.
        EXPECT_EQ(damaged.getBool("music_enabled", true), c.music.value_or(true));
        EXPECT_EQ(damaged.getBool("music_enabled", false), c.music.value_or(false));
        EXPECT_EQ(damaged.getInt("gold", 500), c.gold.value_or(500));
        // The second fallback is needed because some cases store 500, the same number as the
        // fallback above; -1 shows whether the value was really there.
        EXPECT_EQ(damaged.getInt("gold", -1), c.gold.value_or(-1));
        EXPECT_EQ(damaged.getInt("bullet_2", 25), c.bullet.value_or(25));

        const std::vector<std::string> names = folderEntries(own.path());
        if (c.keptAside) {
            // The index checks below need sorted names: "settings.xml" is a prefix of the copy's
            // name and so comes first. The assertion on the size also guards the access to
            // names[1].
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0], "settings.xml");
            EXPECT_EQ(names[1].rfind("settings.xml.corrupt-", 0), 0u) << names[1];
            EXPECT_EQ(damaged.getKeptAsidePath(), own.file(names[1]));
            // The copy must match byte for byte, including any NULs and invalid characters,
            // because it is all that is left of the original.
            EXPECT_EQ(readFile(own.file(names[1])), c.bytes);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"settings.xml"});
            EXPECT_TRUE(damaged.getKeptAsidePath().empty());
        }

        // What was readable is already a good store on disk, before any save: a kill now loses nothing.
        {
            SettingsStore recovered;
            ASSERT_TRUE(recovered.open(file)) << recovered.lastError();
            // The same path opens without a new copy, which shows that open itself has already
            // replaced the damaged file with a well-formed one.
            EXPECT_TRUE(recovered.getKeptAsidePath().empty());
            EXPECT_EQ(recovered.getBool("music_enabled", true), c.music.value_or(true));
            EXPECT_EQ(recovered.getInt("gold", -1), c.gold.value_or(-1));
            EXPECT_EQ(recovered.getInt("bullet_2", 25), c.bullet.value_or(25));
        }

        // The next save writes a clean store and leaves the kept-aside copy alone.
        ASSERT_TRUE(damaged.flush()) << damaged.lastError();
        SettingsStore reread;
        ASSERT_TRUE(reread.open(file));
        EXPECT_TRUE(reread.getKeptAsidePath().empty());
        EXPECT_EQ(reread.getInt("gold", 500), c.gold.value_or(500));
        // The count has not grown: the save made neither a second copy nor left a temporary file
        // behind.
        EXPECT_EQ(folderEntries(own.path()).size(), c.keptAside ? 2u : 1u);
    }
}

TEST_F(SettingsStoreTest, ASecondDamagedFileInTheSameSecondGetsItsOwnName) {
    writeFile(path, "garbage one");
    ASSERT_TRUE(store.open(path));
    // The file has to be damaged again by hand, since the first open left a good store at this
    // path.
    writeFile(path, "garbage two");
    ASSERT_TRUE(store.open(path));
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 2u);
    // The order of the two names is not known here, so the contents are compared with each other.
    // Had the second copy overwritten the first, the size check above would have found one name.
    EXPECT_NE(readFile(folder.file(aside[0])), readFile(folder.file(aside[1])));
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeCopiedAsideIsNeverOverwritten) {
    writeFile(path, entries("<int key=\"gold\">77</int>junk<"));
    // Number of copy attempts still to be refused. The && in the hook lowers it at CopyAside steps
    // only: the first finds 1 and fails with EACCES, the next finds 0 and goes through.
    int refusals = 1;
    store.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
        return step == SettingsStore::DiskStep::CopyAside && refusals-- > 0 ? EACCES : 0;
    });
    // Open copies the damaged file aside, so the hook had to be in place already. The result is
    // false because the copy failed, yet the readable gold of 77 is still served from memory.
    EXPECT_FALSE(store.open(path));
    EXPECT_NE(store.lastError().find(std::strerror(EACCES)), std::string::npos) << store.lastError();
    EXPECT_EQ(store.getInt("gold", 500), 77);

    // The next flush keeps a copy of the damaged file first, then writes the store.
    store.setInt("gold", 78);
    ASSERT_TRUE(store.flush()) << store.lastError();
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    // The copy holds the damaged bytes with 77, not the new 78, so it was taken before the store
    // was written over them.
    EXPECT_EQ(readFile(folder.file(aside[0])), entries("<int key=\"gold\">77</int>junk<"));
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 78);
}

// A step of the flush and the errno value that the hook returns when that step is reached.
struct FlushFailure {
    SettingsStore::DiskStep step;
    int error;
};

TEST_F(SettingsStoreTest, AFailedFlushKeepsTheOldStoreAndTheNewValuesForTheNextFlush) {
    // Steps up to and including the rename, where the old file must survive a failure. A failing
    // folder sync comes after the new file is in place and has a test of its own below.
    const FlushFailure failures[] = {
        {SettingsStore::DiskStep::CreateTemporary, EROFS}, {SettingsStore::DiskStep::CreateTemporary, EACCES},
        {SettingsStore::DiskStep::Write, ENOSPC},          {SettingsStore::DiskStep::SyncFile, EIO},
        {SettingsStore::DiskStep::Rename, EROFS},
    };
    for (const FlushFailure& failure : failures) {
        // Both traces are needed to tell the cases apart, since CreateTemporary and EROFS each
        // occur twice in the table.
        SCOPED_TRACE(static_cast<int>(failure.step));
        SCOPED_TRACE(std::strerror(failure.error));
        TempDir own;
        const std::string file = own.file("settings.xml");
        SettingsStore saver;
        ASSERT_TRUE(saver.open(file));
        saver.setInt("gold", 100);
        ASSERT_TRUE(saver.flush());
        EXPECT_EQ(saver.getSaveCount(), 1u);
        // Taken after the good save of 100; the failed save of 200 must leave exactly these bytes.
        const std::string oldBytes = readFile(file);

        saver.setInt("gold", 200);
        saver.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
            return step == failure.step ? failure.error : 0;
        });
        EXPECT_FALSE(saver.flush());
        EXPECT_NE(saver.lastError().find(std::strerror(failure.error)), std::string::npos)
            << saver.lastError();
        // The message names the store the player knows, not the temporary file.
        EXPECT_NE(saver.lastError().find(file + ":"), std::string::npos) << saver.lastError();
        EXPECT_EQ(saver.lastError().find(".tmp"), std::string::npos) << saver.lastError();
        EXPECT_EQ(readFile(file), oldBytes);
        EXPECT_EQ(folderEntries(own.path()), std::vector<std::string>{"settings.xml"})
            << "no temporary file is left";
        // The value from before the failed flush stays in memory. Nothing sets it again below, so
        // the later flush can write 200 only if the store kept it.
        EXPECT_EQ(saver.getInt("gold", 500), 200);
        EXPECT_EQ(saver.getSaveCount(), 1u) << "a failed flush is no save";

        saver.setWriteHook(nullptr);
        ASSERT_TRUE(saver.flush()) << saver.lastError();
        EXPECT_TRUE(saver.lastError().empty());
        EXPECT_EQ(saver.getSaveCount(), 2u);
        SettingsStore reader;
        ASSERT_TRUE(reader.open(file));
        EXPECT_EQ(reader.getInt("gold", 500), 200);
    }
}

TEST_F(SettingsStoreTest, AFailedFolderSyncIsReportedThoughTheNewStoreIsInPlace) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 1);
    store.setWriteHook([](SettingsStore::DiskStep step, const std::string&) {
        // The folder is synced after the rename. The new store is then already visible under its
        // name, but it is not certain that the rename would outlast a power cut, so flush reports
        // failure and still counts the save.
        return step == SettingsStore::DiskStep::SyncFolder ? EIO : 0;
    });
    EXPECT_FALSE(store.flush());
    EXPECT_NE(store.lastError().find("folder"), std::string::npos) << store.lastError();
    EXPECT_EQ(store.getSaveCount(), 1u) << "the new file is in place";
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 1);
}

TEST_F(SettingsStoreTest, AFlushThatTheFileSystemRefusesLeavesTheOldStore) {
    // Root ignores permissions, but nobody can create a file in a folder that has become a file.
    const std::string nested = folder.file("data/settings.xml");
    ASSERT_TRUE(store.open(nested));
    store.setInt("gold", 100);
    ASSERT_TRUE(store.flush());
    const std::string oldBytes = readFile(nested);
    // Moves the whole folder away, old store included, and puts a plain file in its place, so that
    // the system itself refuses with ENOTDIR and no hook is involved.
    std::filesystem::rename(folder.file("data"), folder.file("data.away"));
    writeFile(folder.file("data"), "in the way");

    store.setInt("gold", 200);
    EXPECT_FALSE(store.flush());
    EXPECT_NE(store.lastError().find("settings.xml"), std::string::npos) << store.lastError();
    EXPECT_NE(store.lastError().find(std::strerror(ENOTDIR)), std::string::npos) << store.lastError();

    // The plain file has to go first, because a folder cannot be renamed onto a regular file.
    std::filesystem::remove(folder.file("data"));
    std::filesystem::rename(folder.file("data.away"), folder.file("data"));
    EXPECT_EQ(readFile(nested), oldBytes);
    EXPECT_EQ(folderEntries(folder.file("data")), std::vector<std::string>{"settings.xml"});
    // The store works from its path and holds no tie to the folder it was opened in, so the same
    // object can save again with the 200 it kept.
    ASSERT_TRUE(store.flush()) << store.lastError();
    SettingsStore reader;
    ASSERT_TRUE(reader.open(nested));
    EXPECT_EQ(reader.getInt("gold", 500), 200);
}

TEST_F(SettingsStoreTest, ALeftoverTemporaryFileFromACrashIsIgnoredAndReplaced) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 100);
    ASSERT_TRUE(store.flush());
    // The leftover holds a readable gold of 666, so a store that took it for the real file would
    // be caught by the check for 100.
    writeFile(path + ".tmp", "<settings><int key=\"gold\">666</int>");
    // A killed save of another process (no such pid) and one of a process that still runs.
    writeFile(path + ".tmp-2147483646-3-0000abcd", "<settings>");
    // The first number after ".tmp-" is a process id. The parent's id belongs to a process other
    // than this one that is still running, so its file may be a save in progress and must stay.
    const std::string running = path + ".tmp-" + std::to_string(::getppid()) + "-1-00000001";
    writeFile(running, "<settings>");

    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 100);
    EXPECT_TRUE(keptAside().empty());
    ASSERT_TRUE(reader.flush());
    // Two of the three leftovers are gone and the running process's file remains. The substr cuts
    // off the folder's path and the slash, leaving the bare name.
    EXPECT_EQ(folderEntries(folder.path()),
              (std::vector<std::string>{"settings.xml", running.substr(folder.path().size() + 1)}));
}

// A way to make a file unreadable and the words that the error message must then contain.
struct UnreadableCase {
    const char* name;
    // Makes `file` unreadable; returns the hook error to inject (0 for none).
    std::function<int(const std::string& file)> make;
    const char* cause;
};

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNotDamageAndIsNeverReplaced) {
    const std::string good = entries("<int key=\"gold\">12345</int>");
    // The first two cases write a good file and have the hook refuse the read, which also works
    // when the tests run as root. The last two put something at the path that is no regular file
    // and inject nothing. A maker returns -1 when its own set-up fails.
    const UnreadableCase cases[] = {
        {"permission denied", [&](const std::string& file) { return writeFile(file, good) ? EACCES : -1; },
         "Permission denied"},
        {"an I/O error", [&](const std::string& file) { return writeFile(file, good) ? EIO : -1; },
         "Input/output error"},
        {"a folder", [](const std::string& file) { return std::filesystem::create_directory(file) ? 0 : -1; },
         "folder"},
        {"a pipe", [](const std::string& file) { return ::mkfifo(file.c_str(), 0644) == 0 ? 0 : -1; },
         "not a regular file"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir own;
        const std::string file = own.file("settings.xml");
        const int injected = c.make(file);
        // Stops on a failed set-up, which would otherwise pass -1 to the hook as an error.
        ASSERT_GE(injected, 0);
        // (Opening a pipe to read it would wait for a writer.)
        const bool regular = std::filesystem::is_regular_file(file);
        const std::string before = regular ? readFile(file) : std::string();
        SettingsStore unreadable;
        // Set before open, because the read takes place there. With 0 injected the hook lets every
        // step pass and the obstacle itself must cause the failure.
        unreadable.setWriteHook([&](SettingsStore::DiskStep step, const std::string&) {
            return step == SettingsStore::DiskStep::Read ? injected : 0;
        });
        logLines.clear();
        EXPECT_FALSE(unreadable.open(file));
        EXPECT_TRUE(unreadable.isSavingOff());
        EXPECT_NE(unreadable.lastError().find(c.cause), std::string::npos) << unreadable.lastError();
        EXPECT_NE(unreadable.lastError().find("saving is off"), std::string::npos) << unreadable.lastError();
        EXPECT_NE(unreadable.lastError().find("settings.xml"), std::string::npos) << unreadable.lastError();
        // One line for the failure as a whole, not one for each step that noticed it.
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(unreadable.getInt("gold", 500), 500);

        // The game runs on defaults in memory; no save touches the file.
        unreadable.setInt("gold", 1);
        EXPECT_FALSE(unreadable.flush());
        EXPECT_NE(unreadable.lastError().find("saving is off"), std::string::npos) << unreadable.lastError();
        // A second try shows that saving stays off; the first refusal does not clear the state.
        EXPECT_FALSE(unreadable.flush());
        EXPECT_EQ(folderEntries(own.path()), std::vector<std::string>{"settings.xml"});
        // The pipe and the folder must still be what they were, not replaced by a regular file
        // through a rename.
        EXPECT_EQ(std::filesystem::is_regular_file(file), regular);
        EXPECT_EQ(regular ? readFile(file) : std::string(), before);
        EXPECT_TRUE(unreadable.getKeptAsidePath().empty());
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileWithoutPermissionIsLeftAlone) {
    // Root is not bound by permission bits, so the open below would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string good = entries("<int key=\"gold\">12345</int>");
    writeFile(path, good);
    // The real counterpart of the injected EACCES above: the system refuses the read.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_FALSE(store.open(path));
    EXPECT_NE(store.lastError().find(std::strerror(EACCES)), std::string::npos) << store.lastError();
    EXPECT_FALSE(store.flush());
    // The test needs read permission back to compare the bytes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile(path), good);
    EXPECT_TRUE(keptAside().empty());
}

TEST_F(SettingsStoreTest, AFolderThatTakesNoNewFileRunsOnTheFileWithSavingOffSaidOnce) {
    const std::string good = entries("<int key=\"gold\">12345</int>");
    const std::string damaged = good + "junk";
    // The damaged text is tried as well, because damage normally calls for a copy and a rewrite,
    // and neither is possible in this folder.
    for (const std::string& bytes : {good, damaged}) {
        TempDir own;
        const std::string file = own.file("settings.xml");
        writeFile(file, bytes);
        SettingsStore readOnly;
        readOnly.setWriteHook([](SettingsStore::DiskStep step, const std::string&) {
            return step == SettingsStore::DiskStep::CheckFolder ? EROFS : 0;
        });
        logLines.clear();
        // False here does not mean that nothing was read: the values are loaded, as the 12345
        // below shows, but they cannot be saved.
        EXPECT_FALSE(readOnly.open(file));
        EXPECT_TRUE(readOnly.isSavingOff());
        EXPECT_NE(readOnly.lastError().find(std::strerror(EROFS)), std::string::npos) << readOnly.lastError();
        EXPECT_NE(readOnly.lastError().find(own.path()), std::string::npos) << readOnly.lastError();
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(readOnly.getInt("gold", 500), 12345);
        readOnly.setInt("gold", 1);
        EXPECT_FALSE(readOnly.flush());
        EXPECT_EQ(logLines.size(), 1u) << "a save says nothing more";
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_EQ(folderEntries(own.path()), std::vector<std::string>{"settings.xml"});
    }
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeListedIsReportedAndTheStoreStillOpens) {
    ASSERT_TRUE(store.open(path));
    store.setInt("gold", 9);
    ASSERT_TRUE(store.flush());
    SettingsStore reader;
    reader.setWriteHook([](SettingsStore::DiskStep step, const std::string&) {
        // Fails the listing of the folder alone. That is reported in the log and does not stop the
        // open, unlike a failed check of the folder or a failed read.
        return step == SettingsStore::DiskStep::ListFolder ? EOVERFLOW : 0;
    });
    logLines.clear();
    ASSERT_TRUE(reader.open(path)) << reader.lastError();
    EXPECT_EQ(reader.getInt("gold", 500), 9);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(std::strerror(EOVERFLOW)), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(folder.path()), std::string::npos) << logLines[0];
}

TEST_F(SettingsStoreTest, AValueOfTheWrongTypeCountsAsDamageAndIsKeptAsideBeforeTheNextSave) {
    // Both entries are well formed, so open sees no damage. That gold has the wrong type can be
    // known only once the caller asks for it as an int.
    const std::string bytes = entries("<bool key=\"gold\">true</bool><int key=\"bullet_2\">9</int>");
    writeFile(path, bytes);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("bullet_2", 25), 9);
    // Still silent after open and after a read of the right type; the getInt for gold that follows
    // is what produces the one line.
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(store.getInt("gold", 500), 500);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("gold"), std::string::npos) << logLines[0];
    // Until the next save the file stays as it is: a kill loses nothing.
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_TRUE(keptAside().empty());

    store.setInt("gold", 500);
    ASSERT_TRUE(store.flush()) << store.lastError();
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(folder.file(aside[0])), bytes);
    EXPECT_EQ(store.getKeptAsidePath(), folder.file(aside[0]));
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    // The fallback is -1 because 500 was stored; with 500 as the fallback, a missing entry would
    // look the same.
    EXPECT_EQ(reader.getInt("gold", -1), 500);
    EXPECT_EQ(reader.getInt("bullet_2", 25), 9);

    // A later save has nothing more to keep.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(keptAside().size(), 1u);
}

TEST_F(SettingsStoreTest, AFileAboveTheSizeLimitIsDamageAndIsNotRead) {
    // Sparse: 4 GiB on paper, nothing on disk. Reading it whole would take seconds and gigabytes.
    writeFile(path, entries("<int key=\"gold\">7</int>"));
    // 4 * 2^30 = 4294967296 bytes. The 4 is made an off_t before the shift, since the result does
    // not fit a 32-bit int.
    constexpr off_t kHuge = off_t{4} << 30;
    ASSERT_EQ(::truncate(path.c_str(), kHuge), 0) << std::strerror(errno);
    ASSERT_TRUE(store.open(path)) << store.lastError();
    // The good gold entry at the start of the file is not used: above the limit, size alone makes
    // the file damage.
    EXPECT_EQ(store.getInt("gold", 500), 500);
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(folder.file(aside[0])), static_cast<uintmax_t>(kHuge));

    // Just above the limit is damage; at the limit it is read.
    const std::string fits = entries("<int key=\"gold\">8</int>");
    // Fills up with newlines to exactly kLargestFile bytes. White space after the root is allowed,
    // so size is the only thing under test.
    const std::string padded = fits + std::string(SettingsStore::kLargestFile - fits.size(), '\n');
    TempDir own;
    writeFile(own.file("settings.xml"), padded);
    SettingsStore atLimit;
    ASSERT_TRUE(atLimit.open(own.file("settings.xml")));
    EXPECT_EQ(atLimit.getInt("gold", 500), 8);
    EXPECT_TRUE(atLimit.getKeptAsidePath().empty());
    // One byte more crosses the limit, and the same entry that gave 8 now gives the fallback.
    writeFile(own.file("settings.xml"), padded + "\n");
    ASSERT_TRUE(atLimit.open(own.file("settings.xml")));
    EXPECT_EQ(atLimit.getInt("gold", 500), 500);
    EXPECT_FALSE(atLimit.getKeptAsidePath().empty());
}

TEST_F(SettingsStoreTest, APlantedSymbolicLinkIsNeverWrittenThrough) {
    const std::string victim = folder.file("victim");
    writeFile(victim, "precious");
    ::symlink(victim.c_str(), (path + ".tmp").c_str());
    ASSERT_TRUE(store.open(path));
    // A link planted at the very name that the flush is about to create.
    int planted = 0;
    store.setWriteHook([&](SettingsStore::DiskStep step, const std::string& file) {
        // `planted` counts the CreateTemporary steps, and the link is made at the first one only.
        // The hook runs just before the file is created, so the link is in the way at the exact
        // name the store has chosen.
        if (step == SettingsStore::DiskStep::CreateTemporary && planted++ == 0) {
            EXPECT_EQ(::symlink(victim.c_str(), file.c_str()), 0);
        }
        return 0;
    });
    store.setInt("gold", 3);
    ASSERT_TRUE(store.flush()) << store.lastError();
    // Two attempts: the first ran into the link and was given up, the second met no link and went
    // through. A count of 1 would mean that the store had accepted the planted name.
    EXPECT_EQ(planted, 2);
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("settings.xml.tmp")) == false);
    // Had the link itself been renamed into place, the settings path would now lead to the victim.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("gold", 500), 3);
}

TEST_F(SettingsStoreTest, TheProcessWideStoreIsOneObject) {
    // Compares addresses, not contents: two calls must give the same object, or values set through
    // one would be missing in the other.
    EXPECT_EQ(&SettingsStore::instance(), &SettingsStore::instance());
}

} // namespace
