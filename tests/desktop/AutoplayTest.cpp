// `--headless --autoplay MINUTES`: the bot's runs end in a report (JSON) and a plot (PNG) with what
// they played; autoplay settings that are out of range, or given without --autoplay, end at once
// with exit status 2 and a message; several runs on a given data folder each get their own store.
#include "GameScript.h"
#include "engine/2d/ImageDecoder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

using nlohmann::json;

// Half a minute of game time: long enough for shots, kills and coins that land.
constexpr const char* kShortRun = "0.5";
// Tied to kShortRun: half a minute is 30 s, and 30 s at 60 frames a second makes 1800. Change one
// and the other must follow, or the frame checks below fail.
constexpr int kShortRunFrames = 1800;

// Puts the caller's options after a fixed start: headless, half a minute of play, the test asset
// pack. With an empty `extra` the bot runs on the program's own defaults for seed, policy, bet and
// number of runs.
std::vector<std::string> autoplay(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--autoplay", kShortRun, "--assets",
                                     desktop_test::assetDir()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The gold that a settings file holds, or -1.
long long storedGold(const std::string& settingsFile) {
    // Kept in a named local because the match holds iterators into this string, not copies: it has
    // to live until the digits are read out below.
    const std::string text = test::readFile(settingsFile);
    std::smatch match;
    // Searches the whole text for the entry written exactly so, with its attribute and no spaces
    // inside; the group takes the number alone. `<int key="gold">200</int>` gives 200, and a minus
    // sign is let through, so a negative balance is read as it stands.
    if (!std::regex_search(text, match, std::regex(R"(<int key="gold">(-?\d+)</int>)"))) {
        return -1;
    }
    return std::stoll(match[1].str());
}

TEST(AutoplayTest, TwoShortRunsWriteTheReportOfBothAndAPlot) {
    test::TempDir dir;
    const std::string report = dir.file("report.json");
    const std::string plot = dir.file("plot.png");
    // No --policy, --bet or --data-dir is given here, so the values checked for policy and bet
    // further down are the program's defaults.
    const desktop_test::ProgramResult result = desktop_test::runProgram(
        autoplay({"--runs", "2", "--seed", "7", "--report", report, "--plot", plot}));
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // With `false` as the last argument a broken report comes back as a discarded value instead of
    // an exception, so the test ends at the assertion below with a plain failure.
    const json parsed = json::parse(test::readFile(report), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    for (const char* key : {"runs", "totals", "returnToPlayer", "perRun"}) {
        EXPECT_TRUE(parsed.contains(key)) << key;
    }
    EXPECT_EQ(parsed["runs"], 2);
    // Has to stop the test when it fails: the loop reads entries 0 and 1, and indexing a const
    // JSON array does not check the bounds.
    ASSERT_EQ(parsed["perRun"].size(), 2u);
    long long shots = 0;
    long long spent = 0;
    for (size_t index = 0; index < 2; ++index) {
        const json& run = parsed["perRun"][index];
        SCOPED_TRACE("run " + std::to_string(index));
        // Run `index` plays with the given seed plus its index: --seed 7 makes seeds 7 and 8, so
        // the two runs are different games and still repeatable.
        EXPECT_EQ(run["seed"], 7 + index);
        EXPECT_EQ(run["policy"], "aim");
        EXPECT_EQ(run["bet"], 1);
        // A run lasts its full time: one that broke off early would show fewer frames here,
        // besides a reason under `failure`.
        EXPECT_EQ(run["frames"], kShortRunFrames);
        EXPECT_TRUE(run["failure"].is_null()) << run["failure"];
        for (const char* key :
             {"startGold", "endGold", "shotsRefused", "goldWonByKills", "stomps", "bonusModes", "guardModes",
              "flowerGold", "playSessions", "killsByType", "byGunAndBet", "byFeature", "goldOverTime"}) {
            EXPECT_TRUE(run.contains(key)) << key;
        }
        EXPECT_GT(run["shotsFired"].get<long long>(), 0);
        EXPECT_GT(run["goldWonByKills"].get<long long>(), 0);
        EXPECT_FALSE(run["goldOverTime"].empty());
        // Added up from the runs by hand, to be held against the totals that the program worked
        // out itself.
        shots += run["shotsFired"].get<long long>();
        spent += run["goldSpentOnShots"].get<long long>();
    }
    // Two runs of 1800 frames: 3600.
    EXPECT_EQ(parsed["totals"]["frames"], 2 * kShortRunFrames);
    EXPECT_EQ(parsed["totals"]["shotsFired"], shots);
    EXPECT_EQ(parsed["totals"]["goldSpentOnShots"], spent);
    // Stops the test on an empty list, since the loop after it reads the first row.
    ASSERT_FALSE(parsed["returnToPlayer"].empty());
    for (const char* key :
         {"gun", "bet", "runs", "mean", "low95", "high95", "pooled", "shots", "spent", "won"}) {
        EXPECT_TRUE(parsed["returnToPlayer"][0].contains(key)) << key;
    }

    const std::string bytes = test::readFile(plot);
    engine::DecodedImage image;
    std::string error;
    // Decoding the bytes shows that the plot is a whole image, where a check for the file alone
    // would pass on an empty or cut one.
    ASSERT_TRUE(engine::ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                             image, &error))
        << error;
    EXPECT_GT(image.width, 0);
    EXPECT_GT(image.height, 0);
}

// One refused command line. `name` becomes the end of the test's name, so it must be unique and
// hold nothing but letters, digits and underscores, as googletest demands; `message` is a piece of
// the expected error output, not the whole of it.
struct BadCommandLine {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class AutoplayBadCommandLineTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(AutoplayBadCommandLineTest, ExitsWithTwoAndSaysWhy) {
    test::TempDir dir;
    std::vector<std::string> args = GetParam().args;
    // The folder is named so that the last check knows where a store would have appeared had the
    // game been started.
    args.insert(args.end(), {"--data-dir", dir.file("data")});
    const desktop_test::ProgramResult result = desktop_test::runProgram(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Nothing was played: no store was written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/settings.xml")));
}

// The cases fall into three groups: a value out of range or unknown, where the message has to name
// the option at fault; --autoplay without --headless or together with --control; and an autoplay
// option given without --autoplay. A new autoplay option wants a case in the first group if its
// values are limited, and one in the last.
INSTANTIATE_TEST_SUITE_P(
    Options, AutoplayBadCommandLineTest,
    testing::Values(
        BadCommandLine{"GunSix", {"--headless", "--autoplay", "1", "--gun", "6"}, "--gun"},
        BadCommandLine{"GunWord", {"--headless", "--autoplay", "1", "--gun", "rocket"}, "--gun"},
        BadCommandLine{"BetThree", {"--headless", "--autoplay", "1", "--bet", "3"}, "--bet"},
        BadCommandLine{"PolicyUnknown", {"--headless", "--autoplay", "1", "--policy", "lucky"}, "--policy"},
        BadCommandLine{"RunsZero", {"--headless", "--autoplay", "1", "--runs", "0"}, "--runs"},
        BadCommandLine{"MinutesZero", {"--headless", "--autoplay", "0"}, "--autoplay"},
        BadCommandLine{"InAWindow", {"--autoplay", "1"}, "needs --headless"},
        BadCommandLine{"WithAScript", {"--headless", "--autoplay", "1", "--control"}, "plays by itself"},
        BadCommandLine{"BetAlone", {"--headless", "--control", "--bet", "1"}, "only go with --autoplay"},
        BadCommandLine{
            "PolicyAlone", {"--headless", "--control", "--policy", "aim"}, "only go with --autoplay"},
        BadCommandLine{"RunsAlone", {"--headless", "--control", "--runs", "1"}, "only go with --autoplay"},
        BadCommandLine{"GunAlone", {"--headless", "--control", "--gun", "0"}, "only go with --autoplay"},
        BadCommandLine{
            "ReportAlone", {"--headless", "--control", "--report", "r.json"}, "only go with --autoplay"}),
    [](const testing::TestParamInfo<BadCommandLine>& param) { return std::string(param.param.name); });

// Runs that shared one store would each read what another wrote: each gets its own folder, and
// what it ends with is what its store holds.
TEST(AutoplayTest, SeveralRunsOnADataFolderEachPlayOnTheirOwnStore) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string report = dir.file("report.json");
    const desktop_test::ProgramResult result =
        desktop_test::runProgram(autoplay({"--runs", "2", "--data-dir", data, "--report", report}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json parsed = json::parse(test::readFile(report), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    ASSERT_EQ(parsed["perRun"].size(), 2u);
    // With several runs the folder itself stays without a store; a single run puts its store right
    // here, as the last test checks.
    EXPECT_FALSE(std::filesystem::exists(data + "/settings.xml"));
    for (size_t index = 0; index < 2; ++index) {
        // The folders count from 0 in the order of the report: perRun[0] belongs to run-0,
        // perRun[1] to run-1.
        const std::string settings = data + "/run-" + std::to_string(index) + "/settings.xml";
        ASSERT_TRUE(std::filesystem::exists(settings)) << settings;
        EXPECT_EQ(storedGold(settings), parsed["perRun"][index]["endGold"].get<long long>()) << settings;
    }
}

// The report depends on the seed and the options only: not on where the pack lies (the length of a
// path changes every later allocation), not on how soon the allocator hands a freed address to a new
// object, not on the speed of the machine.
TEST(AutoplayTest, TheSameSeedGivesTheSameReportByteForByteWhereverThePackLies) {
    test::TempDir dir;
    // Far longer than a usual path, so that strings holding it take allocations of another size
    // than in the first run.
    const std::string elsewhere = dir.file("a/much/longer/folder/for/the/very/same/asset/pack");
    std::error_code error;
    std::filesystem::create_directories(elsewhere, error);
    std::filesystem::copy(desktop_test::assetDir(), elsewhere, std::filesystem::copy_options::recursive,
                          error);
    ASSERT_FALSE(error) << error.message();

    // Sanitizer options already set for the test run are kept, and the new one is joined on behind
    // a colon, the separator of that list. If none are set the value just starts with the colon.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // Two settings for two kinds of build: an AddressSanitizer build without its quarantine hands
    // freed memory out again at once, and glibc without its per-thread cache reuses blocks in
    // another order. A build that does not know one of the variables ignores it.
    const desktop_test::Environment reuseAtOnce = {
        {"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":quarantine_size_mb=0"},
        {"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0"}};
    std::string reports[2];
    // The first pass has the usual pack and environment, the second changes both together. A
    // difference in the reports therefore does not tell which of the two caused it.
    for (int i = 0; i < 2; ++i) {
        const std::string report = dir.file("report-" + std::to_string(i) + ".json");
        const desktop_test::ProgramResult result = desktop_test::runProgram(
            {"--headless", "--autoplay", "1", "--runs", "2", "--seed", "5", "--assets",
             i == 0 ? desktop_test::assetDir() : elsewhere, "--report", report},
            "", i == 0 ? desktop_test::Environment{} : reuseAtOnce);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        reports[i] = test::readFile(report);
    }
    // One report is enough to look into, as the two must be equal. The shots and kills show that a
    // real game was compared and not two equally empty reports.
    const json parsed = json::parse(reports[0], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_GT(parsed["totals"]["shotsFired"].get<long long>(), 0);
    EXPECT_GT(parsed["totals"]["goldWonByKills"].get<long long>(), 0);
    EXPECT_TRUE(reports[0] == reports[1]) << "the reports differ:\n" << reports[0] << "\n" << reports[1];
}

// An asked gun and bet hold for every ordinary shot, whichever player plays.
TEST(AutoplayTest, GunAndBetAskedForAreTheOnlyOnesPlayed) {
    for (const char* policy : {"aim", "random"}) {
        SCOPED_TRACE(policy);
        test::TempDir dir;
        const std::string report = dir.file("report.json");
        const desktop_test::ProgramResult result = desktop_test::runProgram(
            {"--headless", "--autoplay", "3", "--policy", policy, "--gun", "5", "--bet", "50", "--assets",
             desktop_test::assetDir(), "--report", report});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const json parsed = json::parse(test::readFile(report), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        const json& run = parsed["perRun"][0];
        EXPECT_EQ(run["gun"], 5);
        EXPECT_EQ(run["bet"], 50);
        // Counts what the loop really checked: were there no rows with shots, the checks inside
        // would pass without testing anything, and the last expectation catches that.
        long long shots = 0;
        for (const json& account : run["byGunAndBet"]) {
            if (account["shots"].get<long long>() > 0) {
                EXPECT_EQ(account["gun"], 5) << account;
                EXPECT_EQ(account["bet"], 50) << account;
                shots += account["shots"].get<long long>();
            }
        }
        EXPECT_GT(shots, 0);
    }
}

// The random player with only the gun or only the bet asked for holds that one and still plays the
// other: fixing one blocks only its own buttons. Every run's rows add up to its totals.
TEST(AutoplayTest, AGunOrABetAskedForAloneHoldsOnlyItself) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int gun; // -1: any
        int bet; // 0: any
    };
    // The seeds are fixed, so whether the random player presses the other kind of button within
    // the four minutes is the same every time. A change to how the player draws its random numbers
    // can call for other seeds.
    const Case cases[] = {{"bet 50", {"--bet", "50", "--seed", "3"}, -1, 50},
                          {"gun 3", {"--gun", "3", "--seed", "1"}, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string report = dir.file("report.json");
        std::vector<std::string> args = {
            "--headless", "--autoplay", "4", "--policy", "random", "--assets", desktop_test::assetDir(),
            "--report",   report};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const desktop_test::ProgramResult result = desktop_test::runProgram(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const json parsed = json::parse(test::readFile(report), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        const json& run = parsed["perRun"][0];
        EXPECT_TRUE(run["failure"].is_null()) << run["failure"];
        // Sets, because the same gun comes back in a row for every bet it was fired at: guns 3, 3,
        // 3 at bets 1, 2, 5 leave {3} and {1, 2, 5}.
        std::set<int> guns;
        std::set<int> bets;
        long long shots = 0;
        long long spent = 0;
        long long won = 0;
        for (const json& account : run["byGunAndBet"]) {
            EXPECT_GT(account["shots"].get<long long>(), 0) << "a row without shots: " << account;
            guns.insert(account["gun"].get<int>());
            bets.insert(account["bet"].get<int>());
            shots += account["shots"].get<long long>();
            spent += account["spent"].get<long long>();
            won += account["won"].get<long long>();
        }
        // Shots fired under a feature are accounted by its name, apart from the rows above. They
        // go into the sums but not into the sets, so they are not held to the asked gun or bet.
        for (const auto& [name, account] : run["byFeature"].items()) {
            shots += account["shots"].get<long long>();
            spent += account["spent"].get<long long>();
            won += account["won"].get<long long>();
        }
        // The sums agree only if the two tables together account for the total: a shot left out
        // makes the sum too small, one entered in both makes it too large.
        EXPECT_EQ(shots, run["shotsFired"].get<long long>());
        EXPECT_EQ(spent, run["goldSpentOnShots"].get<long long>());
        EXPECT_EQ(won, run["goldWonByKills"].get<long long>());
        // Exactly one of the two is fixed in a case. For "gun 3" the set of guns must be {3} and
        // more than one bet must turn up; for "bet 50" it is the other way round.
        if (c.gun >= 0) {
            EXPECT_EQ(guns, std::set<int>{c.gun});
            EXPECT_GT(bets.size(), 1u) << "the bet button was never pressed";
        } else {
            EXPECT_EQ(bets, std::set<int>{c.bet});
            EXPECT_GT(guns.size(), 1u) << "the gun buttons were never pressed";
        }
    }
}

TEST(AutoplayTest, OneRunOnADataFolderPlaysOnItsStore) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string report = dir.file("report.json");
    const desktop_test::ProgramResult result =
        desktop_test::runProgram(autoplay({"--data-dir", data, "--report", report}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json parsed = json::parse(test::readFile(report), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    ASSERT_EQ(parsed["perRun"].size(), 1u);
    // A lone run uses the given folder directly, with no run-0 below it, and what it saved last
    // must be the gold that the report ends on.
    EXPECT_EQ(storedGold(data + "/settings.xml"), parsed["perRun"][0]["endGold"].get<long long>());
}

} // namespace
