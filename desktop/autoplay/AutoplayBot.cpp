/*
 * Plays the headless game by reading its scene and sending script lines to the command runner.
 * act() is the entry, called once per frame: it counts the frame, deals with the background and
 * the title, then hands over to actAim() or actRandom(). For aiming, measureWalks() supplies the
 * velocities with which leadPoint() turns the zombie from chooseTarget() into a touch point. Both
 * policies share the finger state and keepGunAndBet(), which holds back other play until the gun
 * and bet are right. Walk speeds and press timeouts are counted in calls of act(), so skipped or
 * doubled calls distort them.
 */
#include "desktop/autoplay/AutoplayBot.h"

#include "desktop/automation/CommandRunner.h"
#include "desktop/automation/GameExit.h"
#include "desktop/automation/SceneButtons.h"
#include "engine/2d/Sprite.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/ManagerScene.h"
#include "game/play/Play.h"
#include "game/title/StartLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kFireLine = 69;
constexpr float kFieldTop = 470;
constexpr float kWidth = 800;
constexpr float kHeight = 480;
// The gun buttons along the bottom right, one every 51 points.
constexpr float kFirstGunButtonX = 509;
constexpr float kGunButtonStep = 51;
constexpr float kGunButtonY = 38;
constexpr double kSecondsPerGun = 60;
// The stomp pays when many zombies stand on the field.
constexpr int kStompCrowd = 30;
constexpr int32_t kStompCost = 1000;
// How long the bot looks at a dialog before it answers.
constexpr int kDialogFrames = 30;
// A press shows within a couple of frames; one that shows nothing by then is taken as lost.
constexpr uint64_t kPressFrames = 10;
// Where a finger is lifted when it should not shoot: below the fire line.
constexpr float kNoShotY = 30;
constexpr const char* kBetPicture = "play/but_bei.png";
constexpr const char* kHomePicture = "pause/but_home.png";

// Builds a line such as "tap 560.00 38.00"; the point is rounded to hundredths. The buffer is
// ample for the short verbs and screen coordinates used here.
std::string point(const char* verb, engine::Vec2 at) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", verb, static_cast<double>(at.x),
                  static_cast<double>(at.y));
    return line;
}

// Dying zombies stay in the array for a while, so its count alone would overstate the crowd.
int liveZombies(const Play& play) {
    int live = 0;
    for (size_t i = 0; i < play.enemyArray->count(); ++i) {
        live += play.enemyArray->at(i)->isDying ? 0 : 1;
    }
    return live;
}

bool visible(const std::string& picture) {
    return SceneButtons::find(picture).has_value();
}

// Whether a touch at `at` would press a gun button or the bet button; `buttons` are the scene's,
// front to back.
// Whether a tap at `at` would change what is fixed: the gun (`gunFixed`) or the bet (`betFixed`),
// each on its own.
bool changesFixed(const std::vector<SceneButtons::Button>& buttons, engine::Vec2 at, bool gunFixed,
                  bool betFixed) {
    for (const SceneButtons::Button& button : buttons) {
        if (button.box.containsPoint(at)) {
            // The front-most button under the finger is the one it presses.
            const bool bet = button.picture == kBetPicture;
            // Gun buttons are told by their class, the bet button by its picture.
            const bool gun = dynamic_cast<const GunButton*>(button.item) != nullptr;
            return (bet && betFixed) || (gun && gunFixed);
        }
    }
    return false;
}

} // namespace

AutoplayBot::AutoplayBot(const Options& options) : options_(options), random_(options.seed) {
    if (options_.gun >= 0) {
        // No finite time reaches infinity, so the gun change in actAim() never comes due.
        nextGunChange_ = std::numeric_limits<double>::infinity(); // no detours from the asked gun
    }
}

// Every call takes from the bot's generator, so adding, dropping or reordering draws changes the
// whole run for a given seed. The standard leaves the distribution's algorithm to the library, so
// another library may play differently too.
bool AutoplayBot::chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
}

double AutoplayBot::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

void AutoplayBot::send(CommandRunner& runner, const std::string& line) {
    // A refused command (a button that went away) is no fault of the game: the bot tries again.
    runner.runLine(line);
}

// True means that the button was visible and the command was sent, not that the game obeyed.
bool AutoplayBot::press(CommandRunner& runner, const std::string& picture) {
    if (!visible(picture)) {
        return false;
    }
    send(runner, "press " + picture);
    return true;
}

void AutoplayBot::lift(CommandRunner& runner) {
    send(runner, point("up", {dragPoint_.x, kNoShotY}));
    fingerDown_ = false;
    dragFrames_ = 0;
}

// A press at frame 100 that found the value 1 is pending through frame 109 while the value still
// reads 1. At frame 110, or as soon as the value differs, another press may go.
bool AutoplayBot::pending(const Press& press, int now) const {
    return press.before == now && frame_ - press.frame < kPressFrames;
}

// Returns true even when it only waits for an earlier press to show, so the caller does nothing
// else and no new shot is aimed with the wrong gun or bet. The finger is lifted first, then the
// bet is put right, then the gun, over as many calls as that takes. In the inShouHu mode the gun
// is left as it is.
bool AutoplayBot::keepGunAndBet(CommandRunner& runner, const Play& play, int gun, int bet) {
    const bool wrongBet = bet > 0 && play.betMultiplier() != bet;
    const bool wrongGun = gun >= 0 && !play.inShouHu && play.gun->type != gun;
    if (!wrongBet && !wrongGun) {
        return false;
    }
    if (fingerDown_) {
        lift(runner);
        return true;
    }
    if (wrongBet) {
        if (!pending(betPress_, play.betMultiplier()) && press(runner, kBetPicture)) {
            betPress_ = {play.betMultiplier(), frame_};
        }
        return true;
    }
    if (!pending(gunPress_, play.gun->type)) {
        // The tap goes to the button's place, not its picture: gun 3 is at x = 509 + 51 * 3 = 662.
        send(runner,
             point("tap", {kFirstGunButtonX + kGunButtonStep * static_cast<float>(gun), kGunButtonY}));
        gunPress_ = {play.gun->type, frame_};
    }
    return true;
}

int AutoplayBot::wantedGun(double time) const {
    if (options_.gun >= 0) {
        return options_.gun;
    }
    // At 130 s this is 130 / 60, cut to gun 2; with six guns the turn starts over at 360 s.
    return static_cast<int>(time / kSecondsPerGun) % GunButton::kGunCount;
}

void AutoplayBot::act(CommandRunner& runner, double time) {
    time_ = time;
    // Counted before any early return, since walks and presses are timed by it.
    ++frame_;
    const ManagerScene* root = GameExit::rootLayer();
    if (root == nullptr) {
        return;
    }
    if (inBackground_) {
        // With backgroundFrames_ at 10, nine calls send nothing and the tenth sends "foreground".
        if (--backgroundFrames_ <= 0) {
            send(runner, "foreground");
            inBackground_ = false;
        }
        return;
    }
    // Without a play layer the finger and the walks are forgotten, so that the next game starts
    // with a "down" instead of a "move" and with no old velocities.
    if (root->playLayer == nullptr) {
        fingerDown_ = false;
        walks_.clear();
        if (root->startLayer == nullptr) {
            return;
        }
        if (options_.policy == Policy::Random) {
            actRandom(runner, nullptr);
        } else if (root->startLayer->dialogOpen) {
            send(runner, "key back");
        } else {
            press(runner, "start/but_start.png");
        }
        return;
    }
    if (options_.policy == Policy::Random) {
        actRandom(runner, root->playLayer);
    } else {
        actAim(runner, *root->playLayer);
    }
}

bool AutoplayBot::answerDialog(CommandRunner& runner, bool buyStomp) {
    // The order is the priority: the first visible picture is pressed and the search ends. Without
    // buyStomp the close button heads the list, and its second entry changes nothing.
    const char* ways[] = {buyStomp ? "shop/but_call.png" : "shop/but_close.png",
                          "shop/but_goon.png",
                          "pause/but_goonFree.png",
                          "play/daZhao.png",
                          "shop/but_close.png",
                          "shop/but_ok.png"};
    for (const char* picture : ways) {
        if (press(runner, picture)) {
            return true;
        }
    }
    // Any other dialog (a tip): its one way out is the front-most button.
    for (const SceneButtons::Button& button : SceneButtons::list()) {
        // The home button is passed over so that this fallback does not leave the game. If nothing
        // else is there, the result is false and actAim() tries again on its next call.
        if (button.picture != kHomePicture) {
            send(runner, point("tap", {button.box.getMidX(), button.box.getMidY()}));
            return true;
        }
    }
    return false;
}

// Velocity is the distance moved since the last sighting divided by the time between them: half a
// point in one frame is 0.5 * 60 = 30 points per second. A zombie seen for the first time gets
// zero. The map is built anew each time, so zombies that left the array drop out of it.
void AutoplayBot::measureWalks(const Play& play) {
    std::map<uint32_t, Walk> walks;
    for (size_t i = 0; i < play.enemyArray->count(); ++i) {
        const Enemy* enemy = play.enemyArray->at(i);
        Walk walk{enemy->getPosition(), {0, 0}, frame_};
        // The test on `seen` keeps the elapsed time above zero for the division below.
        if (const auto known = walks_.find(enemy->getSerial());
            known != walks_.end() && known->second.seen < frame_) {
            const float seconds =
                static_cast<float>(static_cast<double>(frame_ - known->second.seen) * kFrameSeconds);
            walk.velocity = (walk.position - known->second.position) * (1.0f / seconds);
        }
        walks.emplace(enemy->getSerial(), walk);
    }
    walks_ = std::move(walks);
}

const Enemy* AutoplayBot::chooseTarget(const Play& play) const {
    const Enemy* best = nullptr;
    float bestScore = 0;
    for (size_t i = 0; i < play.enemyArray->count(); ++i) {
        const Enemy* enemy = play.enemyArray->at(i);
        const engine::Vec2 at = enemy->getPosition();
        const float centreY = at.y + enemy->getContentSize().height * 0.5f;
        // Left out are zombies within 30 points of either side and those whose middle lies outside
        // the band from the fire line to the field's top.
        if (enemy->isDying || at.x < 30 || at.x > kWidth - 30 || centreY > kFieldTop || centreY < kFireLine) {
            continue;
        }
        // Near ones first: the bullet is in the air for less time and the lead is surer. The squares
        // of floats are exact in double, so the distance is the same on every processor.
        const double dx = static_cast<double>(at.x - Play::kGunPosition.x);
        const double dy = static_cast<double>(centreY - Play::kGunPosition.y);
        const auto score = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        // On equal distance the one earlier in the array stays, which keeps the choice repeatable.
        if (best == nullptr || score < bestScore) {
            best = enemy;
            bestScore = score;
        }
    }
    return best;
}

bool AutoplayBot::leadPoint(const Play& play, const Enemy& enemy, engine::Vec2& at) const {
    const Gun& gun = *play.gun;
    const auto walk = walks_.find(enemy.getSerial());
    const engine::Vec2 velocity = walk != walks_.end() ? walk->second.velocity : engine::Vec2{0, 0};
    const bool rocket = gun.type == Gun::kRocketType;
    // The rocket bursts where it lands and hurts the zombies whose feet are in the blast.
    const float height = enemy.getContentSize().height * (rocket ? 0.15f : 0.5f);
    const engine::Vec2 aimAt = enemy.getPosition() + engine::Vec2{0, height};
    const engine::Vec2 muzzle{Play::kGunPosition.x, gun.pivotHeight()};
    // A bullet speed of 0 would divide by zero below, so 1 is the least.
    const float speed = static_cast<float>(std::max(gun.bulletSpeed, 1));
    engine::Vec2 meet = aimAt;
    // The flight time depends on the meeting point and the meeting point on the flight time, so
    // the guess is refined in rounds. For a zombie 300 points away and a bullet at 600 points per
    // second, the first round takes 0.5 s; at a walk of 40 that shifts the aim 20 points. Each
    // round shrinks the error by about the ratio of walk to bullet speed, so four suffice for slow
    // walkers.
    for (int i = 0; i < 4; ++i) {
        meet = aimAt + velocity * (meet.distance(muzzle) / speed);
    }
    // A meeting point off the screen or not clearly above the fire line is refused, and actAim()
    // then holds its fire.
    if (meet.y < kFireLine + 1 || meet.y > kHeight - 1 || meet.x < 1 || meet.x > kWidth - 1) {
        return false;
    }
    at = meet;
    return true;
}

// Works down a list of priorities, and the first that acts ends the call: an open dialog, the gun
// and bet, the stomp, then the timed features, and firing last.
void AutoplayBot::actAim(CommandRunner& runner, const Play& play) {
    if (!play.aliksTouchEnabled || play.gun == nullptr || play.enemyArray == nullptr) {
        return;
    }
    // Measured before the pause test, so sightings stay fresh while a dialog is open; otherwise
    // the first velocity afterwards would be averaged over the whole pause.
    measureWalks(play);
    if (play.isPaused) {
        if (fingerDown_) {
            lift(runner);
            return;
        }
        // wantStomp_ tells whether this dialog came from the bot's own stomp press. It is cleared
        // with the counter after an answer, so a following dialog gets its own wait and is closed,
        // not bought from.
        if (++pausedFrames_ >= kDialogFrames && answerDialog(runner, wantStomp_)) {
            wantStomp_ = false;
            pausedFrames_ = 0;
        }
        return;
    }
    pausedFrames_ = 0;
    // The wish to buy lasts only while the game is paused; an unpaused call drops it.
    wantStomp_ = false;

    // Everything but firing wants the finger off the field first.
    const auto lifted = [&] {
        if (fingerDown_) {
            lift(runner);
            return false;
        }
        return true;
    };
    int gun = wantedGun(time_);
    const bool gunAsked = options_.gun >= 0;
    if (detourFrames_ > 0 && !gunAsked) {
        // Only calls that reach this line use up the detour, so an open dialog does not shorten
        // it.
        --detourFrames_;
        gun = detourGun_;
    }
    const GunButton* button = play.gunButtons->at(static_cast<size_t>(gun));
    // Gun 0 is the fallback, so its own stock is not tested. A gun that was asked for is kept even
    // when empty.
    if (!gunAsked && gun != 0 && button != nullptr && button->bulletNum <= 0) {
        gun = 0; // an empty stock would only refuse every shot
    }
    if (keepGunAndBet(runner, play, gun, options_.bet > 0 ? options_.bet : 1)) {
        return;
    }
    const bool inMode = play.inCaiJin || play.inShouHu;
    const bool stompPays =
        !play.inDaZhao && !inMode && play.goldNum >= kStompCost && liveZombies(play) >= kStompCrowd;
    const bool due = time_ >= nextPause_ || time_ >= nextBackground_ || time_ >= nextGunChange_ ||
                     (!inMode && (time_ >= nextBonus_ || time_ >= nextGuard_)) || stompPays;
    // No timer has been moved yet, so what was due still is on the next call, when the finger is
    // up.
    if (due && !lifted()) {
        return;
    }
    // If the stomp button is not visible, the press fails and the rest of the list gets its turn.
    if (stompPays && press(runner, "play/daZhao.png")) {
        wantStomp_ = true;
        return;
    }
    // The next time is set whether or not the press succeeds, so a missing button costs one turn
    // instead of a retry on every frame. The other timers below follow the same rule.
    if (time_ >= nextPause_) {
        nextPause_ = time_ + uniform(60, 120);
        press(runner, "play/but_stop.png");
        return;
    }
    if (time_ >= nextBackground_) {
        nextBackground_ = time_ + uniform(90, 180);
        send(runner, "background");
        inBackground_ = true;
        backgroundFrames_ = static_cast<int>(uniform(10, 120));
        return;
    }
    if (time_ >= nextGunChange_) {
        nextGunChange_ = time_ + uniform(40, 90);
        // Moves on by 1 to 5 places, so with six guns it never lands on the current one: gun 4
        // with a draw of 2.7 gives (4 + 1 + 2) % 6 = 1. Nothing is sent now; keepGunAndBet() makes
        // the change on later calls.
        detourGun_ = (gun + 1 + static_cast<int>(uniform(0, 4.99))) % GunButton::kGunCount;
        detourFrames_ = static_cast<int>(uniform(30, 180));
        return;
    }
    // A bonus or guard that falls due during a mode waits for the mode to end, as its timer is
    // left alone.
    if (!inMode && time_ >= nextBonus_) {
        nextBonus_ = time_ + uniform(150, 300);
        press(runner, "play/but_CaiJin.png");
        return;
    }
    if (!inMode && time_ >= nextGuard_) {
        nextGuard_ = time_ + uniform(200, 400);
        press(runner, "play/but_ShouHu.png");
        return;
    }

    const Enemy* target = chooseTarget(play);
    engine::Vec2 at;
    // With nothing to hit, the finger comes up so that the cannon does not go on firing at the old
    // point.
    if (target == nullptr || !leadPoint(play, *target, at)) {
        if (fingerDown_) {
            lift(runner);
        }
        return;
    }
    // Held down and dragged, the finger fires at the gun's own rate.
    dragPoint_ = at;
    send(runner, point(fingerDown_ ? "move" : "down", at));
    fingerDown_ = true;
}

// Puts a fixed gun or bet right first, then continues a drag, and only then considers something
// new. A null `play` means the title.
void AutoplayBot::actRandom(CommandRunner& runner, const Play* play) {
    const bool gunFixed = options_.gun >= 0;
    const bool betFixed = options_.bet > 0;
    // Not done while paused. It may cut a drag short, since lift() clears dragFrames_.
    if ((gunFixed || betFixed) && play != nullptr && play->gun != nullptr && !play->isPaused &&
        keepGunAndBet(runner, *play, options_.gun, options_.bet)) {
        return;
    }
    // The finger wanders by up to 25 points per axis and call, kept on the screen. A drag of 10
    // frames is nine moves and then the "up".
    if (dragFrames_ > 0) {
        dragPoint_ = {std::clamp(dragPoint_.x + static_cast<float>(uniform(-25, 25)), 0.0f, kWidth),
                      std::clamp(dragPoint_.y + static_cast<float>(uniform(-25, 25)), 0.0f, kHeight)};
        if (--dragFrames_ == 0) {
            // The drag's own end, where the finger is: it may shoot.
            send(runner, point("up", dragPoint_));
            fingerDown_ = false;
        } else {
            send(runner, point("move", dragPoint_));
        }
        return;
    }
    if (play == nullptr) {
        // The title: mostly start, now and then the sound switch or the back key and its dialog.
        if (!chance(0.05)) {
            return;
        }
        const double r = uniform(0, 1);
        // When the start button is not visible, the same draw falls through to the random button
        // below.
        if (r < 0.85 && press(runner, "start/but_start.png")) {
            return;
        }
        if (r < 0.95) {
            const std::vector<SceneButtons::Button> buttons = SceneButtons::list();
            if (!buttons.empty()) {
                press(runner,
                      buttons[static_cast<size_t>(uniform(0, static_cast<double>(buttons.size()) - 1e-9))]
                          .picture);
            }
            return;
        }
        send(runner, "key back");
        return;
    }
    // After 120 paused frames the bot acts three times as often, so a dialog does not hold it up
    // for long.
    pausedFrames_ = play->isPaused ? pausedFrames_ + 1 : 0;
    if (!chance(pausedFrames_ > 120 ? 0.3 : 0.1)) {
        return;
    }
    const double r = uniform(0, 1);
    // One draw picks the act by bands: 40% a tap on the field, 15% a drag, 27% a button, 5% a tap
    // anywhere, 3% the back key, 2% the background; the remaining 8% do nothing.
    if (r < 0.40) {
        send(runner, point("tap", {static_cast<float>(uniform(0, kWidth)),
                                   static_cast<float>(uniform(kFireLine, kHeight))}));
    } else if (r < 0.55) {
        dragPoint_ = {static_cast<float>(uniform(0, kWidth)),
                      static_cast<float>(uniform(kFireLine, kHeight))};
        dragFrames_ = static_cast<int>(uniform(10, 90));
        send(runner, point("down", dragPoint_));
        fingerDown_ = true;
    } else if (r < 0.82) {
        const std::vector<SceneButtons::Button> buttons = SceneButtons::list();
        if (buttons.empty()) {
            return;
        }
        // Taking 1e-9 off keeps the index below the size: three buttons give 0, 1 or 2.
        const SceneButtons::Button& button =
            buttons[static_cast<size_t>(uniform(0, static_cast<double>(buttons.size()) - 1e-9))];
        if (button.picture == kHomePicture && !chance(0.02)) {
            return;
        }
        const engine::Vec2 at{button.box.getMidX(), button.box.getMidY()};
        // The point is tested, not the chosen button, because another button in front of it would
        // take the tap.
        if (changesFixed(buttons, at, gunFixed, betFixed)) {
            return;
        }
        send(runner, point("tap", at));
    } else if (r < 0.87) {
        // Unlike the field tap above, this one can land below the fire line, where the gun buttons
        // are, hence the test.
        const engine::Vec2 at{static_cast<float>(uniform(0, kWidth)),
                              static_cast<float>(uniform(0, kHeight))};
        if (changesFixed(SceneButtons::list(), at, gunFixed, betFixed)) {
            return;
        }
        send(runner, point("tap", at));
    } else if (r < 0.90) {
        send(runner, "key back");
    } else if (r < 0.92) {
        send(runner, "background");
        inBackground_ = true;
        // Gives 1 to 59 frames, which act() counts down before it returns to the foreground.
        backgroundFrames_ = static_cast<int>(uniform(1, 60));
    }
}
