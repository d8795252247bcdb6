// PlayFixture: the play field entered through the real game (logo, loading, title, start) on the
// headless host, plus the few helpers the play tests share: placing a zombie that stands still,
// shooting through the field's own touches, counting what flies, and reading the store back.
//
// enterPlay() leaves the field just after intoPlay, with its spawn timers running; enterQuietPlay()
// stops them, so only what a test places is on the field. Times are frame-exact (1/60 s); the
// cannon's rate-of-fire clock follows the virtual clock.
#pragma once

#include "engine/Engine.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/play/Play.h"
#include "support/GameFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace play_test {

constexpr int frames(double seconds) {
    return static_cast<int>(seconds * 60.0 + 0.5);
}

// Straight above the cannon: a tap here fires at angle 0.
constexpr engine::Vec2 kStraightUp{400, 300};

class PlayFixture : public GameFixture {
protected:
    // Presses start on the title screen (launching to it first unless the test did): the field has
    // just been built, intoPlay has not run. A test that wants other settings launches to the title
    // itself (loading reads the store) and changes AppManager before this.
    void pressStart();
    // Steps until intoPlay has run (0.1 s after the field was built).
    void waitForPlay();
    // Both.
    void enterPlay();
    // enterPlay(), then the spawn and boss timers (and the 15 s offer) stopped.
    void enterQuietPlay();

    Play* field() const { return play(); }
    // The field's first child of type T (an open dialog, a tip), or null.
    template <class T> T* fieldChild() const {
        for (engine::Node* child : play()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    // The field's only child of type T, or null; a second one fails the test, saying `twoSay`.
    template <class T> T* onlyFieldChild(const char* twoSay) const {
        T* found = nullptr;
        for (engine::Node* child : play()->getChildren()) {
            if (auto* candidate = dynamic_cast<T*>(child)) {
                EXPECT_EQ(found, nullptr) << twoSay;
                found = candidate;
            }
        }
        return found;
    }
    Gun* cannon() const { return play()->gun; }
    GunButton* button(int type) const { return play()->gunButtons->at(static_cast<size_t>(type)); }

    // A zombie of `type` registered with the field as the spawning code does, its foot at `foot`,
    // not walking (its walk cycle runs). Mirrored as the zombies that come from the left are.
    Enemy* placeEnemy(int type, engine::Vec2 foot, bool mirrored = false);

    // Lets the cannon fire every frame (its cooldown is the touch tests' business).
    void allowRapidFire() { cannon()->fireInterval = 0; }
    // Touches down at `point` with `fingers` fingers in one frame, then lifts them below the fire
    // line: every finger fires once when the cooldown allows.
    void shoot(engine::Vec2 point, int fingers = 1);
    size_t liveBullets() const { return play()->bulletArray->count(); }
    Bullet* bullet(size_t index) const { return play()->bulletArray->at(index); }
    // A bullet's centre in field coordinates.
    engine::Vec2 bulletPosition(const engine::Sprite* bullet) const;

    // Children of the field that show the named sprite frame or picture.
    std::vector<engine::Sprite*> spritesShowing(const std::string& name) const;
    int timesPlayed(const std::string& file);

    // A second store opened on the settings file: what a new process would read.
    std::unique_ptr<engine::SettingsStore> reopenStore() const;
    // The root layer ends the field as it does when the field reports that the player goes home.
    void leavePlay();
};

} // namespace play_test
