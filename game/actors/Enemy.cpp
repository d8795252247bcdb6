/*
 * Builds zombies from a table indexed by type number and plays their walk, their reaction to a hit
 * and their death. The factory stores the type first, because the later set-up steps and the death
 * look their row up through it. Damage then leads either to a short red flash or to the death,
 * which reports killed at its start and finished at its end. The hit flag and the dying flag
 * record which of these phases the zombie is in.
 */
#include "game/actors/Enemy.h"

#include "engine/Engine.h"
#include "game/actors/FrameAnimation.h"
#include "game/app/RandomFraction.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr float kWalkFrameDelay = 0.2f;
// With the step delay below, a death lasts 9 x 0.25 = 2.25 seconds.
constexpr int kDeathSteps = 9;
constexpr float kDeathStepDelay = 0.25f;
// Hold and tint back together make the hit reaction 0.4 seconds long; the hit mark outlasts it by
// 0.2.
constexpr float kRedHoldTime = 0.25f;
constexpr float kTintBackTime = 0.15f;
constexpr float kHitMarkTime = 0.6f;

// One row per type, found by its position, so inserting or reordering rows changes what existing
// type numbers mean. If a row had both a death pattern and a still, the pattern would win; a row
// with neither dies without any animation.
struct EnemyType {
    int32_t hp;
    int32_t minSpeed;
    int32_t maxSpeed;
    int32_t value;
    const char* firstFrame;
    const char* walkPattern; // one %d, numbered walkFirst..walkLast
    int walkFirst;
    int walkLast;
    const char* deathPattern; // one %d, numbered 1..9; null when the death is one still frame or none
    const char* deathStill;   // the one frame shown for all nine steps; null otherwise
    bool hasShadow;
    float shadowX; // fraction of the zombie's width
    float shadowY; // points
    float shadowScale;
    bool hasHitMark;
    bool hasRope;
};

// clang-format off
constexpr EnemyType kEnemyTypes[Enemy::kTypeCount] = {
    // hp, minSpeed, maxSpeed, value | first frame | walk cycle: pattern, first, last | death: pattern or still
    // frame | shadow: shown, x (of width), y, scale | hit mark | rope
    { 25,  60,  70,  20, "zombie_yzjs_move_1.png",        "zombie_yzjs_move_%d.png",        1, 6, "zombie_yzjs_dead_%d.png",   nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    { 30,  70,  80,  25, "zombie_yrjs_move_1.png",        "zombie_yrjs_move_%d.png",        1, 6, "zombie_yrjs_dead_%d.png",   nullptr,                     true,  0.7f,  0.0f, 0.35f, true,  false},
    { 20,  70,  80,  15, "zombie_xcjs_move_1.png",        "zombie_xcjs_move_%d.png",        1, 6, "zombie_xcjs_dead_%d.png",   nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    {  2,  60,  70,   1, "zombie_qgjs_move_1.png",        "zombie_qgjs_move_%d.png",        1, 6, "zombie_qgjs_dead_%d.png",   nullptr,                     true,  0.7f,  0.0f, 0.35f, true,  false},
    { 10,  70,  80,   8, "zombie_mxjjs_move_1.png",       "zombie_mxjjs_move_%d.png",       1, 6, "zombie_mxjjs_dead_%d.png",  nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    { 33,  40,  50,  30, "zombie_mnyjs_move_1.png",       "zombie_mnyjs_move_%d.png",       1, 6, "zombie_mnyjs_dead_%d.png",  nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    {  5,  90, 100,   3, "zombie_mljs_move_1.png",        "zombie_mljs_move_%d.png",        1, 6, "zombie_mljs_dead_%d.png",   nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    {  7,  60,  70,   5, "zombie_lbbjs_move_1.png",       "zombie_lbbjs_move_%d.png",       1, 6, "zombie_lbbjs_dead_%d.png",  nullptr,                     true,  0.7f,  0.0f, 0.35f, true,  false},
    { 13,  60,  70,  10, "zombie_hdjs_move_1.png",        "zombie_hdjs_move_%d.png",        1, 6, "zombie_hdjs_dead_%d.png",   nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    { 40,  60,  70,  80, "zombie_embfjs_move_1.png",      "zombie_embfjs_move_%d.png",      1, 6, "zombie_embfjs_dead_%d.png", nullptr,                     true,  0.5f,-30.0f, 0.35f, true,  false},
    { 45,  40,  50,  40, "zombie_dbjs_move_1.png",        "zombie_dbjs_move_%d.png",        1, 6, "zombie_dbjs_dead_%d.png",   nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    {110,  40,  50, 100, "zombie_cjdbjs_move_1.png",      "zombie_cjdbjs_move_%d.png",      1, 6, "zombie_cjdbjs_dead_%d.png", nullptr,                     true,  0.5f,  0.0f, 0.35f, true,  false},
    {220,  40,  50, 200, "zombie_lwjs_move_1.png",        "zombie_lwjs_move_%d.png",        1, 6, nullptr,                     "zombie_lwjs_dead_1.png",    true,  0.35f, 20.0f, 0.95f, true,  false},
    {110,  50,  60, 100, "zombie_bljs_move_1.png",        "zombie_bljs_move_%d.png",        1, 6, nullptr,                     "zombie_bljs_dead_src.png",  true,  0.5f,  0.0f, 0.95f, true,  false},
    {  1, 150, 280,  50, "handsel_model_wrjs_01_00.png",  "handsel_model_wrjs_01_0%d.png",  0, 5, nullptr,                     nullptr,                     false, 0.5f,  0.0f, 0.35f, true,  false},
    {  1, 150, 280,  50, "handsel_model_wrjs_02_00.png",  "handsel_model_wrjs_02_0%d.png",  0, 5, nullptr,                     nullptr,                     false, 0.5f,  0.0f, 0.35f, true,  false},
    {  1, 150, 280,  50, "handsel_model_wrjs_03_00.png",  "handsel_model_wrjs_03_0%d.png",  0, 5, nullptr,                     nullptr,                     false, 0.5f,  0.0f, 0.35f, true,  false},
    {  1, 150, 280,  50, "handsel_model_wrjs_04_00.png",  "handsel_model_wrjs_04_0%d.png",  0, 5, nullptr,                     nullptr,                     false, 0.5f,  0.0f, 0.35f, true,  false},
    {  4,  80, 160,  10, "guardian_zombie_0.png",         "guardian_zombie_%d.png",         0, 4, nullptr,                     nullptr,                     false, 0.5f,  0.0f, 0.35f, false, true },
};
// clang-format on

const EnemyType* rowOf(int type) {
    // Null for a negative type or one past the table; callers must check before reading the row.
    return type >= 0 && type < Enemy::kTypeCount ? &kEnemyTypes[type] : nullptr;
}

// Looks up the numbered frames from first to last, both included. Names the cache does not know
// are skipped, so the result may be shorter than the range, or empty.
std::vector<engine::SpriteFrame*> framesOf(const char* pattern, int first, int last) {
    std::vector<engine::SpriteFrame*> frames;
    char name[96];
    for (int i = first; i <= last; ++i) {
        // The number goes in without padding: the patterns ending in _0%d supply their own zero
        // and so work only for 0 to 9.
        std::snprintf(name, sizeof(name), pattern, i);
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrame(name)) {
            frames.push_back(frame);
        }
    }
    return frames;
}

} // namespace

Enemy::~Enemy() = default;

// Unlike a bullet, an enemy without its picture is not made at all. This sets neither type nor
// stats; createEnemy adds those.
Enemy* Enemy::createWithSpriteFrameName(const char* name) {
    engine::SpriteFrame* frame =
        name != nullptr ? engine::SpriteFrameCache::instance().getSpriteFrame(name) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    auto* enemy = new (std::nothrow) Enemy();
    if (enemy == nullptr || !enemy->initWithSpriteFrame(frame)) {
        // Covers both failures, as deleting null does nothing.
        delete enemy;
        return nullptr;
    }
    enemy->autorelease();
    return enemy;
}

Enemy* Enemy::createEnemy(int type) {
    const EnemyType* row = rowOf(type);
    if (row == nullptr) {
        return nullptr;
    }
    Enemy* enemy = createWithSpriteFrameName(row->firstFrame);
    if (enemy == nullptr) {
        return nullptr;
    }
    // Must come before the calls below, since each of them finds its row through this field.
    enemy->type = type;
    enemy->initData();
    enemy->runFramesAct();
    enemy->createShadow();
    if (row->hasRope) {
        enemy->createShengZi();
    }
    return enemy;
}

// Resets health, speed range and value to those of the current type. An unknown type leaves the
// fields as they were.
void Enemy::initData() {
    const EnemyType* row = rowOf(type);
    if (row == nullptr) {
        return;
    }
    hp = row->hp;
    minSpeed = row->minSpeed;
    maxSpeed = row->maxSpeed;
    value = row->value;
}

void Enemy::runFramesAct() {
    const EnemyType* row = rowOf(type);
    if (row == nullptr) {
        return;
    }
    // Without an animation the zombie simply keeps its first frame. A six-frame walk repeats about
    // every 1.2 seconds, the five-frame one every second.
    if (engine::Animate* walk =
            restoringAnimate(framesOf(row->walkPattern, row->walkFirst, row->walkLast), kWalkFrameDelay)) {
        runAction(engine::RepeatForever::create(walk));
    }
}

void Enemy::createShadow() {
    const EnemyType* row = rowOf(type);
    if (row == nullptr || !row->hasShadow) {
        return;
    }
    engine::Sprite* shadow = engine::Sprite::create("enemy/shadow");
    if (shadow == nullptr) {
        return;
    }
    // A negative order draws the shadow behind the zombie; as a child it moves along with it.
    addChild(shadow, -1);
    const float width = getContentSize().width;
    // Measured from the zombie's lower left corner: with a width of 100 and a shadowX of 0.7 the
    // shadow sits at x = 70. A negative shadowY puts it below the picture.
    shadow->setPosition(width * row->shadowX, row->shadowY);
    shadow->setScale(row->shadowScale);
}

void Enemy::createShengZi() {
    engine::Sprite* rope = engine::Sprite::create("caijin/shenzi.png");
    if (rope == nullptr) {
        return;
    }
    addChild(rope, -1);
    // Only the width is halved. The position below uses the unscaled height, so scaling Y as well
    // would pull the rope's lower end away from the thief.
    rope->setScaleX(0.5f);
    // With a thief 100 high and a rope 400 high, the rope's centre lands at y = 50 + 200 = 250,
    // and its lower end at 50, the thief's middle.
    const engine::Size size = getContentSize();
    // Hangs upward from the thief's middle, so the thief seems to be let down on it.
    rope->setPosition(size.width * 0.5f, size.height * 0.5f + rope->getContentSize().height * 0.5f);
}

// Reaching exactly zero kills. With 25 health and hits of 10, the zombie goes to 15, then 5, then
// -5 and dies on the third.
void Enemy::hurt(int damage) {
    hp -= damage;
    if (hp <= 0) {
        // For a type without a death animation the zombie may already be destroyed when this
        // returns, so nothing after it may touch a member.
        runDie();
    } else {
        zhongDan();
    }
}

// Turns the zombie red at once, then lets a sequence hold the colour, fade it to white and clear
// the flag. The walk is not stopped and goes on underneath.
void Enemy::zhongDan() {
    setColor(engine::Color3{255, 0, 0});
    runAction(engine::Sequence::create({engine::Delay::create(kRedHoldTime),
                                        engine::TintTo::create(kTintBackTime, 255, 255, 255),
                                        engine::CallFunc::create(this, &Enemy::zhongDanCallback)}));

    const EnemyType* row = rowOf(type);
    // A type without a row still gets a mark; only a row that switches it off suppresses it.
    if (row == nullptr || row->hasHitMark) {
        // n is 1..5; 5 takes only the top tenth of r (r >= 4 / 4.4), so it comes less often.
        const int n = static_cast<int>(randomFraction() * 4.4 + 1.0);
        char name[32];
        std::snprintf(name, sizeof(name), "Zombie_Pao_%d.png", n);
        if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(name)) {
            const engine::Size size = getContentSize();
            mark->setPosition(size.width * 0.8f, size.height);
            // The marks carry words: under a mirrored zombie the mark is mirrored back to read right.
            if (getScaleX() < 0) {
                mark->setScaleX(-1.0f);
            }
            addChild(mark);
            // The mark runs its own removal, so stopping the zombie's actions does not leave it
            // hanging there.
            mark->runAction(engine::Sequence::create(
                {engine::Delay::create(kHitMarkTime), engine::RemoveSelf::create()}));
        }
    }
    // Stays set until the sequence above ends or stopActions cuts it short.
    isZhongDan = true;
}

void Enemy::zhongDanCallback(engine::Node*) {
    isZhongDan = false;
}

// Stops the walk loop too; a zombie that should walk on afterwards needs runFramesAct again.
void Enemy::stopActions() {
    stopAllActions();
    // The reaction's own end (tint back, flag cleared) was among them: it ends here instead.
    if (isZhongDan) {
        setColor(engine::Color3{255, 255, 255});
        isZhongDan = false;
    }
}

// Stopping the actions first removes the red tint and keeps the walk from changing frames during
// the death. The dying flag is set before the killed event, so its handler already sees it.
void Enemy::runDie() {
    stopActions();
    isDying = true;
    // The handler must leave the zombie alive here, because the rest of this method still uses it.
    sendEvent(this, getTag(), kEventKilled);

    const EnemyType* row = rowOf(type);
    std::vector<engine::SpriteFrame*> frames;
    if (row != nullptr && row->deathPattern != nullptr) {
        frames = framesOf(row->deathPattern, 1, kDeathSteps);
    } else if (row != nullptr && row->deathStill != nullptr) {
        if (engine::SpriteFrame* still =
                engine::SpriteFrameCache::instance().getSpriteFrame(row->deathStill)) {
            // The same picture nine times gives a still death the length of an animated one.
            frames.assign(kDeathSteps, still);
        }
    } else {
        // No death animation: finished follows killed at once. Last action: the handler may destroy us.
        sendEvent(this, getTag(), kEventFinished);
        return;
    }
    // Missing death pictures keep the death's length, so the play layer sees the same timing.
    engine::FiniteTimeAction* death = restoringAnimate(frames, kDeathStepDelay);
    // A plain wait of 2.25 seconds stands in, so the finished event still comes.
    if (death == nullptr) {
        death = engine::Delay::create(kDeathSteps * kDeathStepDelay);
    }
    // The finished event hangs on this sequence: calling stopActions during the death would drop
    // it.
    runAction(engine::Sequence::create({death, engine::CallFunc::create(this, &Enemy::runDieCallback)}));
}

// Nothing may follow the event here, since its handler may destroy the zombie.
void Enemy::runDieCallback(engine::Node*) {
    sendEvent(this, getTag(), kEventFinished);
}
