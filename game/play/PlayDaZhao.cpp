// The ultimate stomp: the ultimate button's offer (a confirmation for 1000 gold), the stomp itself
// and the free stomp offered once per player, 15 s into play (the tip opens through PlayTips.cpp).
//
// The stomp is timed by actions on Play and on its two feet, so pausing the field (any dialog)
// freezes it and it goes on afterwards. While it runs (with two stomps at once, until the last of
// them ends), `inDaZhao` makes kills worth their value
// without the bet multiplier (PlayHits.cpp); its end kills every zombie then on the field that is
// not already dying, so zombies that arrived during the stomp die too. Random draws: the 60 offsets
// of a shake when it starts (x before y, step by step), then three per dust cloud when it appears.
#include "engine/Engine.h"
#include "game/actors/Enemy.h"
#include "game/app/AppManager.h"
#include "game/app/RandomFraction.h"
#include "game/dialogs/BuyKuang.h"
#include "game/play/Play.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kDaZhaoCost = 1000;
constexpr int32_t kStompKuang = 7;
constexpr int kZKuang = 99;
constexpr int32_t kOkType = 0;
constexpr int kFreeDaZhaoTip = 1;

constexpr const char* kStampSound = "sound/zhongdan6.mp3";

// The feet stamp at the top edge of the canvas, first right, then left.
constexpr const char* kFootFrame = "effect_boss_trample_on_foot_1.png";
constexpr const char* kFootPattern = "effect_boss_trample_on_foot_%d.png";
constexpr int kFootFrames = 4;
constexpr float kFootFrameSeconds = 0.2f;
constexpr float kFirstFootX = 550;
constexpr float kSecondFootX = 100;
constexpr float kCanvasTop = 480;
constexpr float kFootFadeSeconds = 0.001f;
constexpr float kBetweenStamps = 0.3f;
constexpr int kZFoot = 10;

// Twelve clouds, from 0.3 s on every 0.1 s, drift leftward from beyond the right edge.
constexpr const char* kSmokeFrame = "effect_boss_trample_on_smoke_1.png";
constexpr const char* kSmokePattern = "effect_boss_trample_on_smoke_%d.png";
constexpr int kSmokeFrames = 6;
constexpr float kSmokeFrameSeconds = 0.4f;
constexpr int kSmokeCount = 12;
constexpr float kFirstSmoke = 0.3f;
constexpr float kSmokeStep = 0.1f;
constexpr float kSmokeDriftSeconds = 3.4f;
constexpr float kSmokeFadeSeconds = 1;
constexpr int kZSmoke = 11;

// A shake: 30 jumps of 0.025 s, each to a point within 15 points of the layer's rest position.
constexpr int kShockTag = 776;
constexpr int kShockSteps = 30;
constexpr float kShockStepSeconds = 0.025f;
constexpr float kShockRange = 15;
constexpr engine::Vec2 kRestPosition{0, 0};

// The frames of `pattern` 1..count, `seconds` each, once, back to the first frame at the end. When
// a frame is missing it is a plain wait of the same length: the stomp keeps its timing unseen.
engine::FiniteTimeAction* playFrames(const char* pattern, int count, float seconds) {
    engine::Animation* animation = engine::Animation::createWithFrameNames(pattern, 1, count, seconds);
    if (animation != nullptr && animation->getFrames().size() == static_cast<size_t>(count)) {
        animation->setRestoreOriginalFrame(true);
        if (engine::Animate* animate = engine::Animate::create(animation)) {
            return animate;
        }
    }
    return engine::Delay::create(seconds * static_cast<float>(count));
}

// A foot at `x`, its top edge on the top of the canvas. Without its picture an empty sprite stands
// in, so that the stomp still runs its course (and ends).
engine::Sprite* addFoot(engine::Node* field, float x) {
    engine::Sprite* foot = engine::Sprite::createWithSpriteFrameName(kFootFrame);
    if (foot == nullptr) {
        foot = engine::Sprite::create();
    }
    if (foot == nullptr) {
        return nullptr;
    }
    field->addChild(foot, kZFoot);
    foot->setPosition(x, kCanvasTop - foot->getContentSize().height / 2);
    return foot;
}

} // namespace

void Play::menuDaZhaoCallback(engine::Object* /*sender*/) {
    if (isPaused || inDaZhao) {
        return;
    }
    tunPauseLayer(this);
    showBuyKuang(BuyKuang::createWithID(kStompKuang), &Play::onShopEvent);
}

void Play::showBuyKuang(BuyKuang* dialog, void (Play::*onEvent)(const Event&, const EventResult*)) {
    if (dialog == nullptr) {
        tunResumeLayer(this); // nothing to close: the field must not stay frozen
        return;
    }
    addChild(dialog, kZKuang);
    dialog->setListener(this, onEvent);
    dialog->runComeOut();
    openKuang = dialog;
}

void Play::onShopEvent(const Event& event, const EventResult* /*result*/) {
    auto* dialog = static_cast<BuyKuang*>(event.sender);
    const int32_t kuangId = dialog != nullptr ? dialog->kuangId : -1;
    if (dialog != nullptr) {
        dialog->removeFromParent(true);
    }
    openKuang = nullptr;
    // Not enough gold: the dialog closes and nothing else happens.
    if (event.type == kOkType && kuangId == kStompKuang && goldNum >= kDaZhaoCost) {
        addGold(-kDaZhaoCost);
        // Bought in the first 0.1 s, before intoPlay has run, the frame's step does not yet copy
        // goldNum into the settings object, and intoPlay takes its gold from there: copy it now, or
        // the thousand would come back when play starts.
        setGoldNum(goldNum);
        showDaZhao();
    }
    tunResumeLayer(this);
}

void Play::showDaZhao() {
    ++runningStomps_;
    inDaZhao = true;
    showDaZhaoStep1();
    std::vector<engine::FiniteTimeAction*> clouds{engine::Delay::create(kFirstSmoke),
                                                  engine::CallFunc::create(this, &Play::showSmoke)};
    for (int i = 1; i < kSmokeCount; ++i) {
        clouds.push_back(engine::Delay::create(kSmokeStep));
        clouds.push_back(engine::CallFunc::create(this, &Play::showSmoke));
    }
    runAction(engine::Sequence::create(clouds));
    shock();
}

void Play::showDaZhaoStep1() {
    AppManager::sharedInstance()->playSound(kStampSound, false);
    engine::Sprite* foot = addFoot(this, kFirstFootX);
    if (foot == nullptr) {
        showDaZhaoStep2(nullptr);
        return;
    }
    foot->runAction(engine::Sequence::create({
        playFrames(kFootPattern, kFootFrames, kFootFrameSeconds),
        engine::FadeOut::create(kFootFadeSeconds),
        engine::Delay::create(kBetweenStamps),
        engine::CallFunc::create(this, &Play::showDaZhaoStep2),
    }));
}

void Play::showDaZhaoStep2(engine::Node* node) {
    AppManager::sharedInstance()->playSound(kStampSound, false);
    if (node != nullptr) {
        node->removeFromParent(true);
    }
    engine::Sprite* foot = addFoot(this, kSecondFootX);
    if (foot != nullptr) {
        foot->runAction(engine::Sequence::create({
            playFrames(kFootPattern, kFootFrames, kFootFrameSeconds),
            engine::CallFunc::create(this, &Play::showDaZhaoOver),
        }));
    }
    shock();
    if (foot == nullptr) {
        showDaZhaoOver(nullptr);
    }
}

void Play::showDaZhaoOver(engine::Node* node) {
    if (node != nullptr) {
        node->removeFromParent(true);
    }
    if (enemyArray != nullptr) {
        // A zombie of kinds 14..18 leaves enemyArray inside runDie; the index is held within the
        // array all the same, in case a death report removes more than the one that died.
        for (size_t i = enemyArray->count(); i > 0;) {
            i = std::min(i, enemyArray->count());
            if (i == 0) {
                break;
            }
            Enemy* enemy = enemyArray->at(--i);
            if (enemy == nullptr) {
                break;
            }
            if (!enemy->isDying) {
                engine::KeepAlive keep(enemy);
                enemy->runDie();
            }
        }
    }
    // A second stomp (the free one, started while the first ran) keeps the flag until its own end.
    runningStomps_ = std::max(0, runningStomps_ - 1);
    inDaZhao = runningStomps_ > 0;
}

void Play::showSmoke(engine::Node* node) {
    engine::Node* field = node != nullptr ? node : this;
    const float r1 = randomFraction();
    const float r2 = randomFraction();
    const float r3 = randomFraction();
    engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName(kSmokeFrame);
    if (cloud == nullptr) {
        return;
    }
    field->addChild(cloud, kZSmoke);
    cloud->setPosition(r1 * 200 + 700, r2 * 250 + 140);
    cloud->runAction(engine::MoveBy::create(kSmokeDriftSeconds, {r3 * 200 - 1000, 0}));
    cloud->runAction(engine::Sequence::create({
        playFrames(kSmokePattern, kSmokeFrames, kSmokeFrameSeconds),
        engine::FadeOut::create(kSmokeFadeSeconds),
        engine::RemoveSelf::create(),
    }));
}

void Play::shock() {
    stopActionByTag(kShockTag);
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(kShockSteps + 1);
    for (int i = 0; i < kShockSteps; ++i) {
        const float dx = randomFraction() * (2 * kShockRange) - kShockRange;
        const float dy = randomFraction() * (2 * kShockRange) - kShockRange;
        steps.push_back(engine::MoveTo::create(kShockStepSeconds, {dx, dy}));
    }
    steps.push_back(engine::CallFunc::create(this, &Play::shockCallback));
    engine::Sequence* shake = engine::Sequence::create(steps);
    if (shake == nullptr) {
        return;
    }
    shake->setTag(kShockTag);
    runAction(shake);
}

void Play::shockCallback(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->stopActionByTag(kShockTag);
    node->setPosition(kRestPosition);
}

void Play::showFreeDaZhao(engine::Node* /*node*/) {
    AppManager* manager = AppManager::sharedInstance();
    // During a mode the offer waits for the next time the play screen is entered.
    if (!manager->freeDaZhao || inCaiJin || inShouHu) {
        return;
    }
    // Spent only once the tip is on screen: a tip that cannot be shown keeps the offer for later.
    if (createTips(kFreeDaZhaoTip)) {
        manager->setFreeDazhao();
    }
}
