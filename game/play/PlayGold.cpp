// The bet multiplier (the tag of beiSprite), the shot-cost panel and the gold counter.
#include "engine/Engine.h"
#include "game/actors/Gun.h"
#include "game/app/AppManager.h"
#include "game/app/Saturated.h"
#include "game/play/Play.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

struct BetStep {
    int current;
    int next;
};
constexpr std::array<BetStep, 6> kBetCycle{{{1, 2}, {2, 5}, {5, 10}, {10, 20}, {20, 50}, {50, 1}}};

constexpr float kPulseScale = 1.2f;
constexpr float kPulseLow = 0.9f;

int nextBet(int current) {
    for (const BetStep& step : kBetCycle) {
        if (step.current == current) {
            return step.next;
        }
    }
    return current;
}

std::string decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

int Play::betMultiplier() const {
    return beiSprite != nullptr ? beiSprite->getTag() : 1;
}

void Play::menuFanBeiCallback(engine::Object* /*sender*/) {
    if (beiSprite == nullptr) {
        return;
    }
    const int next = nextBet(beiSprite->getTag());
    char frame[32];
    std::snprintf(frame, sizeof frame, "beix%d.png", next);
    beiSprite->setSpriteFrame(engine::SpriteFrameCache::instance().getSpriteFrame(frame));
    beiSprite->setTag(next);
    setPayGold((gun != nullptr ? gun->cost : 0) * next);
}

void Play::setPayGold(int value) {
    if (payGoldLabel != nullptr) {
        payGoldLabel->setString(decimal(value));
    }
    if (payGoldBg == nullptr) {
        return;
    }
    payGoldBg->stopAllActions();
    payGoldBg->setScale(kPulseScale);
    payGoldBg->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, kPulseLow), engine::Delay::create(0.05f),
                                  engine::ScaleTo::create(0.05f, 1.0f)}));
}

void Play::setGoldNum(int value) {
    if (goldNumLabel != nullptr) {
        // Every frame: only a changed figure is written.
        std::string text = decimal(value);
        if (goldNumLabel->getString() != text) {
            goldNumLabel->setString(text);
            fitGoldLabel();
        }
    }
    // Stored even without a label: what the app saves when it goes to the background or exits must
    // be the gold of the last frame, with the rewards still flying to the panel (they are the
    // player's, and a process ended meanwhile must not lose them).
    AppManager::sharedInstance()->gold = saturatedInt32(static_cast<int64_t>(value) + goldInFlight_);
}

int64_t Play::goldInFlight() const {
    return goldInFlight_;
}

int32_t Play::goldWithFlights() const {
    return saturatedInt32(static_cast<int64_t>(goldNum) + goldInFlight_);
}

void Play::addGold(int64_t delta) {
    goldNum = saturatedInt32(static_cast<int64_t>(goldNum) + delta);
}
