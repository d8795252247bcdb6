// ActorFixture: a headless game on the real asset pack with the sprite sheets of the actors loaded
// (as the root layer preloads them) and one running scene to put actors in. Times are frame-exact:
// one step is 1/60 s. Also EventLog, a listener that writes down what an actor reports.
#pragma once

#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "game/app/AppManager.h"
#include "game/app/PreloadList.h"
#include "game/events/IEventListener.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace actors_test {

// Frames of the given number of seconds, for readability of frame-exact expectations.
constexpr int frames(double seconds) {
    return static_cast<int>(seconds * 60.0 + 0.5);
}

class ActorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::HeadlessHost::Options options;
        options.assetRoot = GS_ASSET_DIR;
        options.seed = 7;
        host = std::make_unique<engine::HeadlessHost>(options);
        for (const PreloadSheet& sheet : PreloadList::kSheets) {
            ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFrames(sheet.plist, sheet.texture))
                << sheet.plist;
        }
        AppManager::resetForTests();
        scene = engine::Scene::create();
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runScene(scene);
    }

    void TearDown() override { host.reset(); }

    void step(int count = 1) { host->step(count); }
    // Frame-exact timing of actions started now: markTime(), then stepTo(n) runs until they have
    // advanced by n frames. The engine counts a call made between frames as part of the coming frame
    // (as input is), so such actions take their first step one frame after the next.
    void markTime() { mark = host->getFrame() + 1; }
    void stepTo(int framesSinceMark) {
        const auto target = mark + static_cast<uint64_t>(framesSinceMark);
        ASSERT_GE(target, host->getFrame());
        step(static_cast<int>(target - host->getFrame()));
    }

    static engine::SpriteFrame* frame(const char* name) {
        return engine::SpriteFrameCache::instance().getSpriteFrame(name);
    }

    std::unique_ptr<engine::HeadlessHost> host;
    engine::Scene* scene = nullptr;
    uint64_t mark = 0;
};

// Records the events an actor sends; an optional reaction runs inside the handler (e.g. removing the
// sender, as the play layer does).
class EventLog : public IEventListener {
public:
    struct Entry {
        void* sender;
        int32_t senderTag;
        int32_t type;
        void* data;
        int32_t value;
    };

    void onEvent(const Event& event, const EventResult* result) {
        EXPECT_EQ(result, nullptr);
        entries.push_back({event.sender, event.senderTag, event.type, event.data, event.value});
        if (reaction) {
            reaction(event);
        }
    }

    std::vector<int32_t> types() const {
        std::vector<int32_t> out;
        for (const Entry& entry : entries) {
            out.push_back(entry.type);
        }
        return out;
    }

    std::vector<Entry> entries;
    std::function<void(const Event&)> reaction;
};

} // namespace actors_test
