/*
 * Checks the text that logDebug hands to its sink: the tag, a colon and a space, then the
 * formatted message, one line per call. The fixture collects lines through a sink that captures
 * itself, so TearDown removes that sink before the fixture is destroyed.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string tag;
    std::string text;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& tag, const std::string& line) {
            lines.push_back({tag, line});
        });
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    std::vector<Line> lines;
};

TEST_F(LogTest, OneFormattedLinePerCallWithItsTag) {
    engine::logDebug("main", "start-up hook %d of %s", 1, "one");
    engine::logDebug("audio", "ends with a newline\n");
    engine::logDebug(nullptr, "%s", "no tag");
    engine::logDebug("empty", nullptr);
    const std::string longText(5000, 'x');
    // The closing bar would be lost if a fixed-size buffer cut the message short.
    engine::logDebug("long", "%s|", longText.c_str());

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].tag, "main");
    EXPECT_EQ(lines[0].text, "main: start-up hook 1 of one");
    EXPECT_EQ(lines[1].text, "audio: ends with a newline");
    EXPECT_EQ(lines[2].tag, "");
    EXPECT_EQ(lines[2].text, ": no tag");
    EXPECT_EQ(lines[3].text, "empty: ");
    EXPECT_EQ(lines[4].text, "long: " + longText + "|");
}

TEST_F(LogTest, TheDefaultSinkIsStandardError) {
    engine::setLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    // The message arrives without a newline and the default sink adds one. `lines` stays empty
    // because the fixture's sink was replaced.
    engine::logDebug("main", "to stderr %d", 7);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "main: to stderr 7\n");
    EXPECT_TRUE(lines.empty());
}

} // namespace
