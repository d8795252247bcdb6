// The zombie, built headless from the real asset pack: type data and pictures, walk cycle, shadow and
// rope, damage, the hit reaction and the death with its two reports.
#include "game/actors/Enemy.h"

#include "ActorFixture.h"
#include "engine/platform/Random.h"

#include <cstdlib>
#include <string>

namespace actors_test {
namespace {

// Children of `node` whose picture name starts with `prefix`.
std::vector<engine::Sprite*> childrenNamed(engine::Node* node, const std::string& prefix) {
    std::vector<engine::Sprite*> found;
    for (engine::Node* child : node->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // rfind with start position 0 can match only at index 0, so this is a starts-with test:
        // "Zombie_Pao_" finds "Zombie_Pao_3.png" whatever the number. The cast gives null for
        // children that are not sprites, and those are skipped.
        if (sprite != nullptr && sprite->getSourceName().rfind(prefix, 0) == 0) {
            found.push_back(sprite);
        }
    }
    return found;
}

// Every test gets a fresh fixture from GoogleTest, but the rows looped over inside one test share
// its scene and its log. Such loops therefore clear the log's entries before spawning and mostly
// remove the zombie at the end of a row.
class EnemyTest : public ActorFixture {
protected:
    // A zombie in the scene, wired to `log`, held by the scene only (its factory reference drained).
    Enemy* spawn(int type) {
        // A refused type comes back as null before anything is wired, so callers assert on the
        // result first.
        Enemy* enemy = Enemy::createEnemy(type);
        if (enemy == nullptr) {
            return nullptr;
        }
        // The anchor is the middle of the bottom edge, so the position set next is where the
        // zombie's feet are.
        enemy->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        enemy->setPosition(400, 200);
        enemy->setListener(&log, &EventLog::onEvent);
        scene->addChild(enemy);
        return enemy;
    }

    // Compares frame pointers, not names: it holds only while the zombie shows the very frame
    // object that the cache hands out for that name.
    bool shows(Enemy* enemy, const char* frameName) { return enemy->getSpriteFrame() == frame(frameName); }

    EventLog log;
};

// The expected data of one type. The first row reads: type 0 has 25 hit points, speeds from 60 to
// 70 and value 20.
struct TypeRow {
    int type;
    int32_t hp, minSpeed, maxSpeed, value;
    const char* firstFrame;
};

// Written out by hand rather than read from the game, so a changed number there fails here. The
// types run from 0 to 18 without gaps.
constexpr TypeRow kTypeRows[] = {
    {0, 25, 60, 70, 20, "zombie_yzjs_move_1.png"},
    {1, 30, 70, 80, 25, "zombie_yrjs_move_1.png"},
    {2, 20, 70, 80, 15, "zombie_xcjs_move_1.png"},
    {3, 2, 60, 70, 1, "zombie_qgjs_move_1.png"},
    {4, 10, 70, 80, 8, "zombie_mxjjs_move_1.png"},
    {5, 33, 40, 50, 30, "zombie_mnyjs_move_1.png"},
    {6, 5, 90, 100, 3, "zombie_mljs_move_1.png"},
    {7, 7, 60, 70, 5, "zombie_lbbjs_move_1.png"},
    {8, 13, 60, 70, 10, "zombie_hdjs_move_1.png"},
    {9, 40, 60, 70, 80, "zombie_embfjs_move_1.png"},
    {10, 45, 40, 50, 40, "zombie_dbjs_move_1.png"},
    {11, 110, 40, 50, 100, "zombie_cjdbjs_move_1.png"},
    {12, 220, 40, 50, 200, "zombie_lwjs_move_1.png"},
    {13, 110, 50, 60, 100, "zombie_bljs_move_1.png"},
    {14, 1, 150, 280, 50, "handsel_model_wrjs_01_00.png"},
    {15, 1, 150, 280, 50, "handsel_model_wrjs_02_00.png"},
    {16, 1, 150, 280, 50, "handsel_model_wrjs_03_00.png"},
    {17, 1, 150, 280, 50, "handsel_model_wrjs_04_00.png"},
    {18, 4, 80, 160, 10, "guardian_zombie_0.png"},
};

TEST_F(EnemyTest, EveryTypeStartsWithItsDataAndFirstPicture) {
    for (const TypeRow& row : kTypeRows) {
        SCOPED_TRACE(row.type);
        Enemy* enemy = spawn(row.type);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->type, row.type);
        EXPECT_EQ(enemy->hp, row.hp);
        EXPECT_EQ(enemy->minSpeed, row.minSpeed);
        EXPECT_EQ(enemy->maxSpeed, row.maxSpeed);
        EXPECT_EQ(enemy->value, row.value);
        EXPECT_FALSE(enemy->isDying);
        EXPECT_FALSE(enemy->isZhongDan);
        EXPECT_EQ(enemy->flower, nullptr);
        // Asserted, not just expected, because the size checks below take the same frame from the
        // cache.
        ASSERT_TRUE(shows(enemy, row.firstFrame));
        // The play layer's hit box is the content box: the real picture's size.
        const engine::Size size = frame(row.firstFrame)->getOriginalSize();
        // Without this, a picture and a content box that were both empty would pass the two
        // comparisons below.
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(enemy->getContentSize().width, size.width);
        EXPECT_EQ(enemy->getContentSize().height, size.height);
    }
}

TEST_F(EnemyTest, TypesOutsideTheTableOrWithoutPicturesAreNotMade) {
    EXPECT_EQ(Enemy::createEnemy(-1), nullptr);
    // The highest type is 18, so -1 and 19 are the nearest numbers outside the table on either
    // side.
    EXPECT_EQ(Enemy::createEnemy(19), nullptr);
    EXPECT_EQ(Enemy::createWithSpriteFrameName(nullptr), nullptr);
    EXPECT_EQ(Enemy::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    // Type 0 is in the table, so only its missing first picture can make the factory refuse it.
    // Nothing has to be put back: SetUp builds a new host and adds the sheets again for the next
    // test.
    engine::SpriteFrameCache::instance().removeSpriteFrame("zombie_yzjs_move_1.png");
    EXPECT_EQ(Enemy::createEnemy(0), nullptr);
}

TEST_F(EnemyTest, FactoryGivesTheInitialValuesBeforeAnyType) {
    Enemy* enemy = Enemy::createWithSpriteFrameName("zombie_yzjs_move_1.png");
    ASSERT_NE(enemy, nullptr);
    // These are the values before a type is applied; createEnemy replaces them, for type 0 with 25
    // hit points and value 20.
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->value, 100);
    EXPECT_EQ(enemy->listener, nullptr);
    EXPECT_TRUE(shows(enemy, "zombie_yzjs_move_1.png"));
}

// xOfWidth is a fraction of the zombie's own width, while y is in points from its bottom edge.
// Type 12 has its shadow at 35% of the width, 20 points up, at scale 0.95.
struct ShadowRow {
    int type;
    float xOfWidth, y, scale;
};

TEST_F(EnemyTest, ShadowSitsAtTheFeetWithThePerTypeAdjustments) {
    constexpr ShadowRow kRows[] = {
        {0, 0.5f, 0, 0.35f},   {1, 0.7f, 0, 0.35f},  {3, 0.7f, 0, 0.35f},    {7, 0.7f, 0, 0.35f},
        {9, 0.5f, -30, 0.35f}, {11, 0.5f, 0, 0.35f}, {12, 0.35f, 20, 0.95f}, {13, 0.5f, 0, 0.95f},
    };
    for (const ShadowRow& row : kRows) {
        SCOPED_TRACE(row.type);
        Enemy* enemy = spawn(row.type);
        ASSERT_NE(enemy, nullptr);
        const auto shadows = childrenNamed(enemy, "enemy/shadow");
        ASSERT_EQ(shadows.size(), 1u);
        EXPECT_EQ(shadows[0]->getLocalZOrder(), -1);
        EXPECT_FLOAT_EQ(shadows[0]->getPositionX(), enemy->getContentSize().width * row.xOfWidth);
        EXPECT_FLOAT_EQ(shadows[0]->getPositionY(), row.y);
        EXPECT_FLOAT_EQ(shadows[0]->getScaleX(), row.scale);
        EXPECT_FLOAT_EQ(shadows[0]->getScaleY(), row.scale);
        EXPECT_TRUE(childrenNamed(enemy, "caijin/shenzi.png").empty());
    }
    for (int type = 14; type <= 18; ++type) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(childrenNamed(spawn(type), "enemy/shadow").empty());
    }
}

TEST_F(EnemyTest, ThiefHangsFromARopeAboveItsMiddle) {
    Enemy* thief = spawn(18);
    ASSERT_NE(thief, nullptr);
    const auto ropes = childrenNamed(thief, "caijin/shenzi.png");
    ASSERT_EQ(ropes.size(), 1u);
    engine::Sprite* rope = ropes[0];
    const engine::Size size = thief->getContentSize();
    EXPECT_EQ(rope->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(rope->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(rope->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(rope->getPositionX(), size.width * 0.5f);
    // The rope's centre lies half a rope length above the thief's middle, so its lower end meets
    // that middle. With a thief 100 high and a rope 300 long, y would be 50 + 150 = 200. The sum
    // uses the unscaled height, which is right only because the vertical scale is 1.
    EXPECT_FLOAT_EQ(rope->getPositionY(), size.height * 0.5f + rope->getContentSize().height * 0.5f);
}

struct WalkRow {
    int type;
    const char* second; // shown 0.3 s in
    const char* last;   // shown in the middle of the last frame of the first cycle
    const char* first;  // shown again 0.1 s into the second cycle
    int cycleFrames;    // pictures per cycle
};

TEST_F(EnemyTest, WalkCycleRunsItsPicturesEvery0_2sForever) {
    constexpr WalkRow kRows[] = {
        {0, "zombie_yzjs_move_2.png", "zombie_yzjs_move_6.png", "zombie_yzjs_move_1.png", 6},
        {13, "zombie_bljs_move_2.png", "zombie_bljs_move_6.png", "zombie_bljs_move_1.png", 6},
        {14, "handsel_model_wrjs_01_01.png", "handsel_model_wrjs_01_05.png", "handsel_model_wrjs_01_00.png",
         6},
        {18, "guardian_zombie_1.png", "guardian_zombie_4.png", "guardian_zombie_0.png", 5},
    };
    for (const WalkRow& row : kRows) {
        SCOPED_TRACE(row.type);
        Enemy* enemy = spawn(row.type);
        ASSERT_NE(enemy, nullptr);
        // Marked straight after spawning, with no step between, so that frame counts start with
        // the walk cycle itself.
        markTime();
        // Picture k is shown from 0.2 k s on; sample in the middle of each picture (12 frames each).
        stepTo(18);
        EXPECT_TRUE(shows(enemy, row.second));
        // For 6 pictures this is frame 66, the middle of the last picture's frames 60 to 71; for 5
        // pictures it is frame 54.
        stepTo(12 * (row.cycleFrames - 1) + 6);
        EXPECT_TRUE(shows(enemy, row.last));
        stepTo(12 * row.cycleFrames + 6);
        EXPECT_TRUE(shows(enemy, row.first));
        // Seeing the second picture again shows that the cycle really repeats; the check before it
        // would also pass if the animation had stopped on its first picture.
        stepTo(12 * row.cycleFrames + 18);
        EXPECT_TRUE(shows(enemy, row.second));
        enemy->removeFromParent();
    }
}

struct HurtRow {
    int type;
    int damage;
    int32_t hpAfter;
    bool dies;
};

TEST_F(EnemyTest, HurtKillsAtZeroHitPointsOrBelowAndReactsOtherwise) {
    // Rows come from both sides of the limit: type 0 has 25 hit points, so 24 damage leaves 1 and
    // 25 kills. The row {3, 10, -8} shows that hit points go below zero and are not clamped.
    constexpr HurtRow kRows[] = {
        {0, 24, 1, false}, {0, 25, 0, true}, {3, 2, 0, true},  {3, 10, -8, true},
        {18, 3, 1, false}, {18, 4, 0, true}, {14, 1, 0, true}, {12, 219, 1, false},
    };
    for (const HurtRow& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "type " << row.type << " damage " << row.damage);
        log.entries.clear();
        Enemy* enemy = spawn(row.type);
        ASSERT_NE(enemy, nullptr);
        enemy->hurt(row.damage);
        EXPECT_EQ(enemy->hp, row.hpAfter);
        EXPECT_EQ(enemy->isDying, row.dies);
        // A hit either kills or starts a reaction, not both: a killing hit must leave this flag
        // off.
        EXPECT_EQ(enemy->isZhongDan, !row.dies);
        if (row.dies) {
            ASSERT_FALSE(log.entries.empty());
            // Only the first entry is compared, because types 14 and 18 also send their finished
            // event during the same call.
            EXPECT_EQ(log.entries[0].type, Enemy::kEventKilled);
        } else {
            EXPECT_TRUE(log.entries.empty());
            // No frame has run since the hit, so the red must be set by hurt itself and not by an
            // action's first step.
            EXPECT_EQ(enemy->getColor(), (engine::Color3{255, 0, 0}));
        }
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, HitReactionLasts0_4sAndItsMark0_6s) {
    Enemy* enemy = spawn(0);
    ASSERT_NE(enemy, nullptr);
    enemy->hurt(1);
    // The number in the mark's name is random, so it is looked up by its prefix.
    const auto marks = childrenNamed(enemy, "Zombie_Pao_");
    ASSERT_EQ(marks.size(), 1u);
    const engine::Size size = enemy->getContentSize();
    EXPECT_FLOAT_EQ(marks[0]->getPositionX(), size.width * 0.8f);
    EXPECT_FLOAT_EQ(marks[0]->getPositionY(), size.height);

    markTime();
    // Frame 14 of 15: still full red. The fade back to white runs from here to frame 24.
    stepTo(frames(0.25) - 1);
    EXPECT_EQ(enemy->getColor(), (engine::Color3{255, 0, 0}));
    stepTo(frames(0.4) - 1);
    EXPECT_TRUE(enemy->isZhongDan);
    // One frame before the end the fade must still be under way, which pins its length from below;
    // the next step pins it from above.
    EXPECT_NE(enemy->getColor(), engine::kWhite);
    stepTo(frames(0.4));
    EXPECT_FALSE(enemy->isZhongDan);
    EXPECT_EQ(enemy->getColor(), engine::kWhite);
    // The mark outlives the reaction by 12 frames, so a zombie can be hit again while its old mark
    // is still showing.
    EXPECT_EQ(childrenNamed(enemy, "Zombie_Pao_").size(), 1u);
    stepTo(frames(0.6) - 1);
    EXPECT_EQ(childrenNamed(enemy, "Zombie_Pao_").size(), 1u);
    stepTo(frames(0.6));
    EXPECT_TRUE(childrenNamed(enemy, "Zombie_Pao_").empty());
}

// Stopping a zombie's actions in the middle of its hit reaction (its death, the thief starting to
// eat) ends the reaction with them: no zombie is left red or out of the hit tests.
TEST_F(EnemyTest, StoppingTheActionsEndsTheHitReaction) {
    struct Case {
        const char* what;
        int type;
        double after; // seconds into the reaction
        bool dies;
    };
    // The times pick a phase: 0.1 s is 6 steps, well within the red that lasts 15 frames, and 0.3
    // s is 18 steps, inside the fade between frames 15 and 24. All three types survive the single
    // point of damage.
    const Case cases[] = {
        {"killed while red", 0, 0.1, true},
        {"killed while tinting back", 9, 0.3, true},
        {"thief stopped while red", 18, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* enemy = spawn(c.type);
        ASSERT_NE(enemy, nullptr);
        enemy->hurt(1);
        ASSERT_TRUE(enemy->isZhongDan);
        step(frames(c.after));
        // Makes sure the colour is really off white at this moment; otherwise the check after
        // stopping would prove nothing.
        ASSERT_NE(enemy->getColor(), engine::kWhite);
        if (c.dies) {
            enemy->runDie();
        } else {
            enemy->stopActions();
        }
        EXPECT_FALSE(enemy->isZhongDan);
        EXPECT_EQ(enemy->getColor(), engine::kWhite);
        // 30 frames are more than the whole 24-frame reaction, so a tint that was still running
        // would show up by now.
        step(frames(0.5));
        EXPECT_EQ(enemy->getColor(), engine::kWhite);
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, HitMarkPictureIsDrawnFromRand) {
    // n = (int)(r x 4.4 + 1) with r = randomFraction(): 1..5, one draw per hit.
    bool seen[6] = {};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        engine::Random::instance().seed(seed);
        // Scales the drawn integer by 1/2^31 to a fraction. A fraction of 0.5 gives 0.5 x 4.4 + 1
        // = 3.2, so picture 3. Even if rounding to float gives exactly 1, the result is 5.4 and
        // still picture 5.
        const float r = static_cast<float>(engine::Random::instance().next()) * (1.0f / 2147483648.0f);
        const int expected = static_cast<int>(r * 4.4 + 1.0);
        ASSERT_GE(expected, 1);
        ASSERT_LE(expected, 5);
        seen[expected] = true;

        Enemy* enemy = spawn(5);
        ASSERT_NE(enemy, nullptr);
        // Seeded again after spawning, so hurt takes the first number of the sequence, the same
        // one that expected was worked out from, whatever was drawn in between.
        engine::Random::instance().seed(seed);
        enemy->hurt(1);
        const auto marks = childrenNamed(enemy, "Zombie_Pao_");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->getSourceName(), "Zombie_Pao_" + std::to_string(expected) + ".png") << seed;
        EXPECT_EQ(marks[0]->getSpriteFrame(), frame(marks[0]->getSourceName().c_str()));
        enemy->removeFromParent();
    }
    // Picture 5 needs a fraction of at least 4 / 4.4, about 0.91, so it is much rarer than the
    // others; that is why many seeds are tried.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(seen[n]) << n;
    }
}

TEST_F(EnemyTest, ThiefReactsRedWithoutAHitMark) {
    Enemy* thief = spawn(18);
    ASSERT_NE(thief, nullptr);
    // Seeded after spawning, so any draws made while building the thief do not count.
    engine::Random::instance().seed(3);
    thief->hurt(1);
    EXPECT_TRUE(thief->isZhongDan);
    EXPECT_EQ(thief->getColor(), (engine::Color3{255, 0, 0}));
    EXPECT_TRUE(childrenNamed(thief, "Zombie_Pao_").empty());
    // No draw is taken for a mark it does not get.
    const int next = engine::Random::instance().next();
    engine::Random::instance().seed(3);
    EXPECT_EQ(next, engine::Random::instance().next());
    markTime();
    stepTo(frames(0.4));
    EXPECT_FALSE(thief->isZhongDan);
}

TEST_F(EnemyTest, BossNeedsAllItsHitsOutsideItsReactions) {
    struct Case {
        int type;
        int power;
        int hits;
    };
    // Hits are the hit points divided by the power, rounded up: 220 / 10 = 22, 220 / 2 = 110, and
    // 110 / 6 = 18.3 makes 19. A hit lost or counted twice would change the number.
    constexpr Case kCases[] = {{12, 10, 22}, {12, 2, 110}, {3, 2, 1}, {11, 6, 19}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " power " << c.power);
        Enemy* enemy = spawn(c.type);
        ASSERT_NE(enemy, nullptr);
        int hits = 0;
        // The limit of 1000 ends the loop when a zombie does not die; the count below then fails.
        while (!enemy->isDying && hits < 1000) {
            // As the play layer does: no hit while the reaction runs.
            while (enemy->isZhongDan) {
                step(1);
            }
            enemy->hurt(c.power);
            ++hits;
        }
        EXPECT_EQ(hits, c.hits);
        enemy->removeFromParent();
    }
}

// The pictures expected in the first and in the ninth step of a death.
struct DeathRow {
    int type;
    const char* firstStep;
    const char* lastStep;
};

TEST_F(EnemyTest, DeathReportsKilledAtOnceAndFinishedAfterNineStepsOf0_25s) {
    // Types 0 and 11 go through nine pictures. Types 12 and 13 hold one picture throughout, so
    // both columns are the same, yet their death lasts just as long.
    constexpr DeathRow kRows[] = {
        {0, "zombie_yzjs_dead_1.png", "zombie_yzjs_dead_9.png"},
        {11, "zombie_cjdbjs_dead_1.png", "zombie_cjdbjs_dead_9.png"},
        {12, "zombie_lwjs_dead_1.png", "zombie_lwjs_dead_1.png"},
        {13, "zombie_bljs_dead_src.png", "zombie_bljs_dead_src.png"},
    };
    for (const DeathRow& row : kRows) {
        SCOPED_TRACE(row.type);
        log.entries.clear();
        Enemy* enemy = spawn(row.type);
        ASSERT_NE(enemy, nullptr);
        // The play layer's walk across the field, and a hit reaction in progress.
        enemy->runAction(engine::MoveBy::create(10.0f, engine::Vec2(1000, 0)));
        step(30);
        enemy->hurt(1);
        step(3);
        // Runs inside runDie, so it sees the zombie as the listener does: already marked as dying
        // when the killed event arrives.
        log.reaction = [&](const IEventListener::Event& event) {
            auto* sender = static_cast<Enemy*>(event.sender);
            EXPECT_EQ(sender, enemy);
            EXPECT_TRUE(sender->isDying);
        };
        enemy->runDie();
        // Taken off before the finished event, since the handler is only meant for the killed one
        // and refers to this row's local variable.
        log.reaction = nullptr;
        EXPECT_EQ(log.types(), (std::vector<int32_t>{Enemy::kEventKilled}));
        EXPECT_EQ(log.entries[0].senderTag, enemy->getTag());
        EXPECT_EQ(log.entries[0].data, nullptr);
        EXPECT_EQ(log.entries[0].value, 0);
        // The walk moves 100 points a second, so any part of it left running after the death began
        // would soon show against this position.
        const engine::Vec2 stoppedAt = enemy->getPosition();

        // Step k of the death is shown from 0.25 k s on (15 frames each); sample inside the steps.
        markTime();
        stepTo(7);
        EXPECT_TRUE(shows(enemy, row.firstStep));
        // Frame 127, inside the ninth step, which covers frames 120 to 134.
        stepTo(15 * 8 + 7);
        EXPECT_TRUE(shows(enemy, row.lastStep));
        EXPECT_EQ(enemy->getPosition(), stoppedAt);
        // Nine steps of 15 frames make 135; at frame 134 only the killed event may have been sent.
        stepTo(frames(2.25) - 1);
        EXPECT_EQ(log.entries.size(), 1u);
        stepTo(frames(2.25));
        EXPECT_EQ(log.types(), (std::vector<int32_t>{Enemy::kEventKilled, Enemy::kEventFinished}));
        EXPECT_EQ(enemy->getPosition(), stoppedAt);
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, ZombiesWithoutDeathAnimationFinishRightAfterKilled) {
    for (int type = 14; type <= 18; ++type) {
        SCOPED_TRACE(type);
        log.entries.clear();
        Enemy* enemy = spawn(type);
        ASSERT_NE(enemy, nullptr);
        enemy->runAction(engine::MoveBy::create(10.0f, engine::Vec2(1000, 0)));
        step(10);
        const engine::SpriteFrame* shown = enemy->getSpriteFrame();
        // Takes exactly the remaining hit points, leaving 0. Both events must already be logged
        // when this returns, as no frame is run in between.
        enemy->hurt(enemy->hp);
        EXPECT_EQ(log.types(), (std::vector<int32_t>{Enemy::kEventKilled, Enemy::kEventFinished}));
        const engine::Vec2 stoppedAt = enemy->getPosition();
        // Long enough to tell: a walk still running would move the zombie about 50 points, and the
        // walk cycle changes its picture every 12 frames.
        step(30);
        EXPECT_EQ(enemy->getPosition(), stoppedAt);
        EXPECT_EQ(enemy->getSpriteFrame(), shown);
        EXPECT_EQ(log.entries.size(), 2u);
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, FinishedHandlerMayRemoveTheZombie) {
    // As the play layer does: on finished, remove the zombie; it dies at once (the scene held it
    // alone), and nothing of it may be touched afterwards.
    log.reaction = [](const IEventListener::Event& event) {
        if (event.type == Enemy::kEventFinished) {
            static_cast<Enemy*>(event.sender)->removeFromParent(true);
        }
    };
    // Covers both ways to finish: types 0 and 12 do so from a running action after 2.25 s, types
    // 14 and 18 inside hurt itself, so there the zombie is removed while its own method is still
    // on the stack.
    for (int type : {0, 12, 14, 18}) {
        SCOPED_TRACE(type);
        log.entries.clear();
        Enemy* enemy = spawn(type);
        ASSERT_NE(enemy, nullptr);
        // One frame lets the factory's reference drain. Only then is the scene the last owner, so
        // that removal destroys the zombie.
        step(1);
        ASSERT_EQ(enemy->getReferenceCount(), 1u);
        const size_t before = scene->getChildrenCount();
        // 1000 is above the highest hit points in the table, 220, so one hit kills every type
        // here.
        enemy->hurt(1000);
        // The extra frame is needed because actions started between frames take their first step
        // one frame late. From here on the pointer may be dangling, so the checks use the log and
        // the scene's child count.
        step(frames(2.25) + 1);
        EXPECT_EQ(log.types(), (std::vector<int32_t>{Enemy::kEventKilled, Enemy::kEventFinished}));
        EXPECT_EQ(scene->getChildrenCount(), before - 1);
    }
}

TEST_F(EnemyTest, UnwiredZombieDiesQuietly) {
    Enemy* enemy = spawn(0);
    ASSERT_NE(enemy, nullptr);
    // spawn has already wired the log, so the wiring is undone here; an empty log at the end shows
    // that neither event reached it.
    enemy->clearListener();
    enemy->hurt(100);
    step(frames(2.25) + 1);
    EXPECT_TRUE(enemy->isDying);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(EnemyTest, MissingDeathPicturesKeepTheDeathsLength) {
    char name[64];
    // Only the nine death pictures go; the walk pictures stay, so the zombie can still be made.
    for (int i = 1; i <= 9; ++i) {
        std::snprintf(name, sizeof(name), "zombie_yzjs_dead_%d.png", i);
        engine::SpriteFrameCache::instance().removeSpriteFrame(name);
    }
    Enemy* enemy = spawn(0);
    ASSERT_NE(enemy, nullptr);
    enemy->runDie();
    markTime();
    // The same limit as with pictures: nothing more at frame 134, the finished event at frame 135.
    // Whoever waits for that event to remove the zombie gets it on time even when there is nothing
    // to show.
    stepTo(frames(2.25) - 1);
    EXPECT_EQ(log.entries.size(), 1u);
    stepTo(frames(2.25));
    EXPECT_EQ(log.types(), (std::vector<int32_t>{Enemy::kEventKilled, Enemy::kEventFinished}));
}

} // namespace
} // namespace actors_test
