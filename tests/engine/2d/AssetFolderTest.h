// AssetFolderTest: the base of the picture and sheet tests. Each test gets an empty temporary asset
// root, empty texture and frame caches with pixels wanted, and the log lines written meanwhile.
#pragma once

#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        previousRoot_ = engine::Assets::getRoot();
        engine::Assets::setRoot(folder_.path());
        resetCaches();
        engine::setLogSink(
            [this](const std::string&, const std::string& line) { logLines_.push_back(line); });
    }
    void TearDown() override {
        resetCaches();
        engine::setLogSink({});
        engine::Assets::setRoot(previousRoot_);
    }

    static void resetCaches() {
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        engine::TextureCache::instance().setPixelsWanted(true);
    }

    void write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(writeFile(folder_.file(name), bytes)) << name;
    }
    const std::vector<std::string>& logLines() const { return logLines_; }
    size_t logLinesMentioning(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : logLines_) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    TempDir folder_;
    std::string previousRoot_;
    std::vector<std::string> logLines_;
};

} // namespace test
