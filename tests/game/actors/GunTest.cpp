// The cannon, built headless from the real asset pack: its table and defaults, leaves and picture,
// aiming with its pivot height and the 3.14 constant, the recoil, the shot event and its point, the
// muzzle flash, and the rate of fire on the wall clock.
#include "game/actors/Gun.h"

#include "ActorFixture.h"

#include <cmath>
#include <string>

namespace actors_test {
namespace {

class GunTest : public ActorFixture {
protected:
    // A gun placed as the play layer places it, wired to `log`.
    Gun* place(int type) {
        Gun* gun = Gun::createGun(type);
        if (gun == nullptr) {
            return nullptr;
        }
        gun->setPosition(400, 35);
        gun->setListener(&log, &EventLog::onEvent);
        scene->addChild(gun, 20);
        return gun;
    }

    EventLog log;
};

struct GunRow {
    int type;
    const char* picture;
    int32_t power, cost;
    float fireInterval;
    int32_t bulletSpeed;
    bool isPierce, isHurtOnContact;
};

constexpr GunRow kGunRows[] = {
    {0, "wdp_gun.png", 2, 1, 150, 500, false, true},    {1, "jgp_gun.png", 3, 5, 150, 500, false, true},
    {2, "xrzc_gun.png", 5, 10, 150, 500, true, true},   {3, "dmg_gun.png", 6, 15, 100, 600, false, true},
    {4, "xgts_gun.png", 4, 20, 200, 500, false, false}, {5, "cgp_gun.png", 10, 30, 300, 500, false, false},
};

TEST_F(GunTest, EveryTypeHasItsRowLeavesAndPicture) {
    for (const GunRow& row : kGunRows) {
        SCOPED_TRACE(row.type);
        Gun* gun = place(row.type);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->type, row.type);
        EXPECT_EQ(gun->power, row.power);
        EXPECT_EQ(gun->cost, row.cost);
        EXPECT_EQ(gun->fireInterval, row.fireInterval);
        EXPECT_EQ(gun->bulletSpeed, row.bulletSpeed);
        EXPECT_EQ(gun->isPierce, row.isPierce);
        EXPECT_EQ(gun->isHurtOnContact, row.isHurtOnContact);
        EXPECT_EQ(gun->lastFireTime, 0);

        // Leaves first, then the picture above them, both at z 0.
        ASSERT_EQ(gun->getChildrenCount(), 2u);
        auto* leaves = dynamic_cast<engine::Sprite*>(gun->getChildren()[0]);
        ASSERT_NE(leaves, nullptr);
        EXPECT_EQ(leaves->getSourceName(), "leaves_1.png");
        EXPECT_EQ(leaves->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(leaves->getLocalZOrder(), 0);
        ASSERT_NE(gun->gunSp, nullptr);
        EXPECT_EQ(gun->getChildren()[1], gun->gunSp);
        EXPECT_EQ(gun->gunSp->getLocalZOrder(), 0);
        EXPECT_EQ(gun->gunSp->getSpriteFrame(), frame(row.picture));
        const float h = gun->gunSp->getContentSize().height;
        EXPECT_EQ(h, frame(row.picture)->getOriginalSize().height);
        EXPECT_EQ(gun->gunSp->getAnchorPoint(), engine::Vec2(0.5f, 0.1f));
        EXPECT_FLOAT_EQ(gun->gunSp->getPositionX(), 0);
        EXPECT_FLOAT_EQ(gun->gunSp->getPositionY(), h * -0.1f);
        EXPECT_FLOAT_EQ(gun->pivotHeight(), h * -0.1f + 50);
        EXPECT_EQ(gun->gunSp->getRotation(), 0);
        EXPECT_EQ(gun->getRotation(), 0);
    }
}

TEST_F(GunTest, TypesOutsideTheTableKeepTheDefaultsAndHaveNoPicture) {
    Gun* plain = Gun::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    for (Gun* gun : {plain, Gun::createGun(6), Gun::createGun(-1)}) {
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->gunSp, nullptr);
        EXPECT_FALSE(gun->isPierce);
        EXPECT_TRUE(gun->isHurtOnContact);
        EXPECT_EQ(gun->bulletSpeed, 200);
        EXPECT_FLOAT_EQ(gun->fireInterval, 0.2f);
        EXPECT_EQ(gun->power, 1);
        EXPECT_EQ(gun->cost, 1);
        EXPECT_EQ(gun->lastFireTime, 0);
        EXPECT_EQ(gun->listener, nullptr);
        // Without a picture the gun neither aims nor flashes.
        gun->showSpark();
        EXPECT_FALSE(gun->fire(600, 300));
    }
}

TEST_F(GunTest, LeavesRustleForever) {
    Gun* gun = place(0);
    ASSERT_NE(gun, nullptr);
    auto* leaves = static_cast<engine::Sprite*>(gun->getChildren()[0]);
    markTime();
    stepTo(9);
    EXPECT_EQ(leaves->getSpriteFrame(), frame("leaves_2.png"));
    stepTo(15);
    EXPECT_EQ(leaves->getSpriteFrame(), frame("leaves_3.png"));
    stepTo(21);
    EXPECT_EQ(leaves->getSpriteFrame(), frame("leaves_1.png"));
    stepTo(9 + 18 * 10);
    EXPECT_EQ(leaves->getSpriteFrame(), frame("leaves_2.png"));
}

struct AimRow {
    float x;
    float aboveFloor; // tap height minus the pivot height
    float rotation;
    int32_t value;
    float recoilX, recoilY;
};

TEST_F(GunTest, FireTurnsRecoilsAndReportsTheWholeDegrees) {
    // With p the pivot height: the worked examples, a tap below the pivot (mirrored), taps far to
    // the side at nearly the pivot height (turned by pi/2 / 3.14 x 180 = 90.0456 degrees, not 90) and turns
    // under one degree (truncated toward zero).
    constexpr AimRow kRows[] = {
        {600, 210, 43.6249f, 43, -10.34f, -10.86f}, {200, 210, -43.6249f, -43, 10.34f, -10.86f},
        {400, 260, 0.0f, 0, 0.0f, -15.0f},          {600, -210, 43.6249f, 43, -10.34f, -10.86f},
        {800, 0.001f, 90.0456f, 90, -15.0f, 0.0f},  {0, -0.001f, -90.0456f, -90, 15.0f, 0.0f},
        {401, 1000, 0.05732f, 0, -0.015f, -15.0f},  {399, 1000, -0.05732f, 0, 0.015f, -15.0f},
    };
    for (const AimRow& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "tap " << row.x << ", p + " << row.aboveFloor);
        log.entries.clear();
        Gun* gun = place(0);
        ASSERT_NE(gun, nullptr);
        const engine::Vec2 rest = gun->gunSp->getPosition();
        ASSERT_TRUE(gun->fire(row.x, gun->pivotHeight() + row.aboveFloor));
        EXPECT_NEAR(gun->gunSp->getRotation(), row.rotation, 0.001);
        EXPECT_EQ(gun->getRotation(), 0);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].type, Gun::kEventShot);
        EXPECT_EQ(log.entries[0].sender, gun);
        EXPECT_EQ(log.entries[0].senderTag, gun->getTag());
        EXPECT_EQ(log.entries[0].value, row.value);
        EXPECT_EQ(log.entries[0].data, nullptr);

        // The kick takes 0.02 s: one 1/60 s frame covers 5/6 of it; two more bring the gun back.
        markTime();
        stepTo(1);
        const float part = (1.0f / 60.0f) / 0.02f;
        EXPECT_NEAR(gun->gunSp->getPositionX() - rest.x, row.recoilX * part, 0.01);
        EXPECT_NEAR(gun->gunSp->getPositionY() - rest.y, row.recoilY * part, 0.01);
        stepTo(3);
        EXPECT_NEAR(gun->gunSp->getPositionX(), rest.x, 1e-3);
        EXPECT_NEAR(gun->gunSp->getPositionY(), rest.y, 1e-3);
        EXPECT_NEAR(gun->gunSp->getRotation(), row.rotation, 0.001);
        gun->removeFromParent();
    }
}

struct ExactAimRow {
    int type;
    float x, y;
    float rotation; // exact: compared bit for bit
    int32_t value;
};

TEST_F(GunTest, AimIsTheSameToTheLastBitOnEveryProcessor) {
    // Whole-point taps at which the C libraries' single-precision atan2 of x86-64 and of arm64
    // disagree in the last bit (two of each gun taken where x86-64's differs from the angle computed
    // in double and rounded once, one where arm64's does). The picture heights give the pivot.
    constexpr float kPictureHeights[Gun::kTypeCount] = {92, 96, 100, 100, 92, 106};
    constexpr ExactAimRow kRows[] = {
        {0, 277, 88, -69.04119873046875f, -69},  {0, 255, 377, -23.341928482055664f, -23},
        {0, 558, 453, 20.98291778564453f, 20},   {1, 418, 83, 22.917388916015625f, 22},
        {1, 328, 205, -23.63770866394043f, -23}, {1, 325, 378, -12.531566619873047f, -12},
        {3, 455, 172, 22.631338119506836f, 22},  {3, 507, 379, 17.526363372802734f, 17},
        {3, 472, 207, 23.33452606201172f, 23},   {5, 299, 271, -23.573808670043945f, -23},
        {5, 515, 311, 22.960254669189453f, 22},  {5, 454, 253, 14.194814682006836f, 14},
    };
    // The rocket gun's tapped point belongs to the handler.
    log.reaction = [](const IEventListener::Event& event) {
        Gun::takeShotPoint(event);
    };
    for (const ExactAimRow& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "gun " << row.type << ", tap " << row.x << ", " << row.y);
        log.entries.clear();
        Gun* gun = place(row.type);
        ASSERT_NE(gun, nullptr);
        ASSERT_EQ(gun->gunSp->getContentSize().height, kPictureHeights[row.type])
            << "the pack's picture changed";
        ASSERT_TRUE(gun->fire(row.x, row.y));
        EXPECT_EQ(gun->gunSp->getRotation(), row.rotation);
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries.back().value, row.value);
        gun->removeFromParent();
    }
}

TEST_F(GunTest, TapExactlyAtThePivotHeightDoesNothing) {
    Gun* gun = place(0);
    ASSERT_NE(gun, nullptr);
    const engine::Vec2 rest = gun->gunSp->getPosition();
    EXPECT_TRUE(gun->satisfiedFire());
    EXPECT_FALSE(gun->fire(650, gun->pivotHeight()));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(gun->gunSp->getRotation(), 0);
    EXPECT_EQ(gun->gunSp->getNumberOfRunningActions(), 0u);
    step(4);
    EXPECT_EQ(gun->gunSp->getPosition(), rest);
    // The cooldown taken before stays taken.
    EXPECT_NE(gun->lastFireTime, 0);
}

TEST_F(GunTest, NextShotCutsTheRecoilShort) {
    Gun* gun = place(0);
    ASSERT_NE(gun, nullptr);
    const engine::Vec2 rest = gun->gunSp->getPosition();
    const float y = gun->pivotHeight() + 210;
    ASSERT_TRUE(gun->fire(600, y));
    step(1);
    ASSERT_TRUE(gun->fire(200, y));
    EXPECT_EQ(gun->gunSp->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(gun->gunSp->getRotation(), -43.6249f, 0.001);
    markTime();
    stepTo(3);
    EXPECT_NEAR(gun->gunSp->getPositionX(), rest.x, 1e-3);
    EXPECT_NEAR(gun->gunSp->getPositionY(), rest.y, 1e-3);
}

TEST_F(GunTest, OnlyTheRocketGunSendsTheTappedPoint) {
    log.reaction = [](const IEventListener::Event& event) {
        // The handler owns the point: take it (and so free it) at once.
        const std::unique_ptr<float[]> point = Gun::takeShotPoint(event);
        auto* gun = static_cast<Gun*>(event.sender);
        if (gun->type == Gun::kRocketType) {
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point[0], 650.5f);
            EXPECT_EQ(point[1], 300.25f);
        } else {
            EXPECT_EQ(point, nullptr);
        }
    };
    for (const GunRow& row : kGunRows) {
        SCOPED_TRACE(row.type);
        log.entries.clear();
        Gun* gun = place(row.type);
        ASSERT_NE(gun, nullptr);
        ASSERT_TRUE(gun->fire(650.5f, 300.25f));
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].data != nullptr, row.type == Gun::kRocketType);
    }
}

TEST_F(GunTest, UnwiredRocketGunFiresWithoutLeakingItsPoint) {
    // Nobody would free the point: none is made. The leak checker at exit proves it.
    Gun* gun = Gun::createGun(Gun::kRocketType);
    ASSERT_NE(gun, nullptr);
    scene->addChild(gun);
    EXPECT_TRUE(gun->fire(650, 300));
    gun->listener = &log;
    gun->callback = nullptr;
    EXPECT_TRUE(gun->fire(650, 300));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(GunTest, MuzzleFlashPlaysTwoPicturesThenGoes) {
    Gun* gun = place(3);
    ASSERT_NE(gun, nullptr);
    const size_t before = gun->gunSp->getChildrenCount();
    gun->showSpark();
    ASSERT_EQ(gun->gunSp->getChildrenCount(), before + 1);
    auto* flash = static_cast<engine::Sprite*>(gun->gunSp->getChildren().back());
    const engine::Size gunSize = gun->gunSp->getContentSize();
    EXPECT_EQ(flash->getSourceName(), "shot_1.png");
    EXPECT_EQ(flash->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(flash->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(flash->getPositionX(), gunSize.width * 0.36f);
    EXPECT_FLOAT_EQ(flash->getPositionY(), gunSize.height + flash->getContentSize().height * 0.2f);
    markTime();
    stepTo(3);
    EXPECT_EQ(flash->getSpriteFrame(), frame("shot_1.png"));
    stepTo(9);
    EXPECT_EQ(flash->getSpriteFrame(), frame("shot_2.png"));
    stepTo(frames(0.2) - 1);
    EXPECT_EQ(gun->gunSp->getChildrenCount(), before + 1);
    stepTo(frames(0.2));
    EXPECT_EQ(gun->gunSp->getChildrenCount(), before);
}

struct RateRow {
    int type;
    int64_t limitMs;
};

TEST_F(GunTest, RateOfFireLetsAShotThroughAtItsLimitOnTheWallClock) {
    // Type 6 keeps the default limit of 0.2 ms: one whole millisecond is enough.
    constexpr RateRow kRows[] = {{0, 150}, {1, 150}, {2, 150}, {3, 100}, {4, 200}, {5, 300}, {6, 1}};
    engine::WallTime now{1'700'000'100, 0};
    engine::WallClock::setSource([&now] { return now; });
    auto at = [&now](int64_t micros) {
        now = {1'700'000'100 + micros / 1'000'000, micros % 1'000'000};
    };
    for (const RateRow& row : kRows) {
        SCOPED_TRACE(row.type);
        Gun* gun = place(row.type);
        ASSERT_NE(gun, nullptr);
        at(0);
        ASSERT_TRUE(gun->satisfiedFire()); // the first call always passes
        EXPECT_EQ(gun->lastFireTime, 1'700'000'100'000);
        EXPECT_FALSE(gun->satisfiedFire());
        at((row.limitMs - 1) * 1000);
        EXPECT_FALSE(gun->satisfiedFire());
        at(row.limitMs * 1000 - 1); // microseconds count only in whole milliseconds
        EXPECT_FALSE(gun->satisfiedFire());
        EXPECT_EQ(gun->lastFireTime, 1'700'000'100'000);
        at(row.limitMs * 1000);
        EXPECT_TRUE(gun->satisfiedFire());
        EXPECT_EQ(gun->lastFireTime, 1'700'000'100'000 + row.limitMs);
        EXPECT_FALSE(gun->satisfiedFire());
    }
}

TEST_F(GunTest, RateOfFireFollowsTheVirtualClockFrameByFrame) {
    struct Case {
        int type;
        int refusedAt; // frames after the first shot
        int acceptedAt;
    };
    // 1/60 s frames: 9 frames are exactly 150 ms, 6 are 100 ms, 12 are 200 ms, 18 are 300 ms.
    constexpr Case kCases[] = {{0, 8, 9}, {3, 5, 6}, {4, 11, 12}, {5, 17, 18}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        Gun* gun = place(c.type);
        ASSERT_NE(gun, nullptr);
        ASSERT_TRUE(gun->satisfiedFire());
        step(c.refusedAt);
        EXPECT_FALSE(gun->satisfiedFire());
        step(c.acceptedAt - c.refusedAt);
        EXPECT_TRUE(gun->satisfiedFire());
        gun->removeFromParent();
    }
}

} // namespace
} // namespace actors_test
