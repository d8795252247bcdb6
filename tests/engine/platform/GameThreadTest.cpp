// The game's thread: once claimed, calls from any other thread are refused and the first refusal
// is logged, once; unclaimed, every thread is let through.
#include "engine/platform/GameThread.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::GameThread;

bool admitsOnAnotherThread(const char* entry) {
    bool admitted = false;
    std::thread other([&] { admitted = GameThread::admits(entry); });
    other.join();
    return admitted;
}

TEST(GameThreadTest, OnlyTheClaimedThreadIsLetThroughAndTheFirstRefusalIsLogged) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string&, const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(admitsOnAnotherThread("unclaimed"));

    GameThread::claim();
    EXPECT_TRUE(GameThread::admits("here"));
    EXPECT_FALSE(admitsOnAnotherThread("drawFrame"));
    EXPECT_FALSE(admitsOnAnotherThread("touch"));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"native: drawFrame: called on a thread other than the game's (the "
                                        "one that started it); ignored"}));

    GameThread::release();
    EXPECT_TRUE(admitsOnAnotherThread("released"));
    EXPECT_EQ(lines.size(), 1u);
    engine::setLogSink({});
}

} // namespace
