/*
 * Drives the running game on the headless host so that a test can reach the play field, put
 * zombies and shots on it and read back the result. Entering has a fixed order: start is tapped,
 * the field is built, frames are stepped until it takes touches, and for a quiet field its actions
 * are then stopped. Helpers that go through play() need that field to exist.
 */
#include "PlayFixture.h"

#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/app/ManagerScene.h"

namespace play_test {

namespace {

constexpr const char* kStartButton = "start/but_start.png";

// Walks the tree depth first, the start node included. Either name is enough, and a sprite
// matching by both is still added once.
void collectShowing(engine::Node* node, const std::string& name, std::vector<engine::Sprite*>& found) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        const engine::SpriteFrame* frame = sprite->getSpriteFrame();
        if (sprite->getSourceName() == name || (frame != nullptr && frame->getName() == name)) {
            found.push_back(sprite);
        }
    }
    for (engine::Node* child : node->getChildren()) {
        collectShowing(child, name, found);
    }
}

} // namespace

void PlayFixture::pressStart() {
    if (managerScene() == nullptr) {
        launchToTitle();
    }
    tapItem(findItem(kStartButton));
    ASSERT_NE(play(), nullptr);
}

void PlayFixture::waitForPlay() {
    // Gives up after 30 frames (0.5 * 60), so a field that never enables touches fails the
    // assertion below instead of hanging.
    for (int i = 0; i < frames(0.5) && !play()->aliksTouchEnabled; ++i) {
        step();
    }
    ASSERT_TRUE(play()->aliksTouchEnabled);
}

void PlayFixture::enterPlay() {
    pressStart();
    waitForPlay();
}

void PlayFixture::enterQuietPlay() {
    enterPlay();
    play()->stopAllActions();
    ASSERT_EQ(play()->enemyCount, 0);
}

Enemy* PlayFixture::placeEnemy(int type, engine::Vec2 foot, bool mirrored) {
    Enemy* enemy = Enemy::createEnemy(type);
    // EXPECT, because ASSERT_NE needs a function that returns void.
    EXPECT_NE(enemy, nullptr) << "zombie type " << type;
    if (enemy == nullptr) {
        return nullptr;
    }
    play()->addChild(enemy, 0);
    // With the anchor in the middle of the bottom edge, the position is the foot, and the scale of
    // -1 flips the zombie about it without moving it.
    enemy->setAnchorPoint({0.5f, 0.0f});
    enemy->setPosition(foot);
    if (mirrored) {
        enemy->setScaleX(-1);
    }
    enemy->setListener(play(), &Play::onEvent_Enemy);
    play()->enemyArray->append(enemy);
    ++play()->enemyCount;
    return enemy;
}

void PlayFixture::shoot(engine::Vec2 point, int fingers) {
    // Each finger has its own id, so the touches stay separate.
    for (int id = 0; id < fingers; ++id) {
        host().touchDown(point, id);
    }
    step();
    // Lifted in the strip below the fire line, so that a lift never fires a second shot.
    for (int id = 0; id < fingers; ++id) {
        host().touchUp({point.x, 10}, id);
    }
    step();
}

engine::Vec2 PlayFixture::bulletPosition(const engine::Sprite* shot) const {
    // The shot's position is in its parent's space, which may be rotated, so it goes through world
    // space to the field's.
    return play()->convertToNodeSpace(shot->getParent()->convertToWorldSpace(shot->getPosition()));
}

std::vector<engine::Sprite*> PlayFixture::spritesShowing(const std::string& name) const {
    std::vector<engine::Sprite*> found;
    collectShowing(play(), name, found);
    return found;
}

int PlayFixture::timesPlayed(const std::string& file) {
    int count = 0;
    for (const engine::RecordingAudioPlayer::Call& call : audio().calls()) {
        if (call.name == "playEffect" && call.file == file) {
            ++count;
        }
    }
    return count;
}

std::unique_ptr<engine::SettingsStore> PlayFixture::reopenStore() const {
    auto store = std::make_unique<engine::SettingsStore>();
    store->open(settingsPath());
    return store;
}

void PlayFixture::leavePlay() {
    IEventListener::Event home;
    home.sender = play();
    home.type = 1;
    managerScene()->onEvent_PlayLayer(home, nullptr);
}

} // namespace play_test
