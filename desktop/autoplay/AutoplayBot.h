// AutoplayBot: a player for the headless game. Each frame it looks at the game (reading only) and
// sends at most one input through the command interpreter, the same inputs as a script: touches
// at design points, presses of visible buttons, the back key, background and foreground.
//
// Policies:
//   aim     plays to win: reaches the asked bet and gun with the heads-up buttons, holds a finger
//           on the field and drags it to where the bullet will meet the chosen zombie (its walk is
//           measured between frames), so the cannon fires at its own rate; buys the stomp when the
//           field is crowded and the gold covers it, plays the bonus and guard modes, pauses and
//           continues, changes guns now and then, and goes to the background and back.
//   random  taps, drags and presses anything: random field points, any visible button (going home
//           only rarely), the back key, background and foreground; on the title it presses start.
//
// A gun or a bet that is asked for holds for every shot, each on its own: with a gun asked for, the
// aiming player makes no detours to other guns and the random one never presses a gun button; with a
// bet asked for, the random one never presses the bet button (it first brings the cannon to what was
// asked, and back again whenever a new game starts), and whatever is not asked for it still plays. A press
// takes effect a frame later, so the bot waits to see it before it presses again; a finger lifted
// to do something else is lifted below the fire line, where lifting does not shoot.
//
// The bot draws from its own generator, never from the game's, so the game's random draws depend only
// on its seed and the inputs.
#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>

class CommandRunner;
class Enemy;
class Play;

class AutoplayBot {
public:
    enum class Policy { Aim, Random };

    struct Options {
        Policy policy = Policy::Aim;
        // 0..5; -1: the aiming player changes guns every minute, all six in turn, the random one
        // presses any gun button.
        int gun = -1;
        // 1, 2, 5, 10, 20 or 50; 0: the aiming player bets 1, the random one presses the bet
        // button too.
        int bet = 0;
        unsigned seed = 1;
    };

    explicit AutoplayBot(const Options& options);

    // One decision, at game time `time` (seconds); sends at most one input.
    void act(CommandRunner& runner, double time);

    // The gun the aim policy wants at `time`.
    int wantedGun(double time) const;

private:
    struct Walk {
        engine::Vec2 position;
        engine::Vec2 velocity;
        uint64_t seen = 0;
    };

    void actAim(CommandRunner& runner, const Play& play);
    void actRandom(CommandRunner& runner, const Play* play);
    // A press of a dialog's way out; false when no dialog button is there.
    bool answerDialog(CommandRunner& runner, bool buyStomp);
    bool press(CommandRunner& runner, const std::string& picture);
    void send(CommandRunner& runner, const std::string& line);
    void lift(CommandRunner& runner);
    void measureWalks(const Play& play);
    // With a gun or bet asked for: one step toward them (true), or false when they hold.
    bool keepGunAndBet(CommandRunner& runner, const Play& play, int gun, int bet);
    // Where to touch so that the bullet meets `enemy`; false when it cannot.
    bool leadPoint(const Play& play, const Enemy& enemy, engine::Vec2& point) const;
    const Enemy* chooseTarget(const Play& play) const;
    bool chance(double p);
    double uniform(double low, double high);

    Options options_;
    std::mt19937 random_;
    double time_ = 0;
    uint64_t frame_ = 0;
    bool fingerDown_ = false;
    // Aim: the time of the next scheduled feature of each kind.
    double nextPause_ = 40;
    double nextBackground_ = 75;
    double nextGunChange_ = 50;
    double nextBonus_ = 100;
    double nextGuard_ = 200;
    bool inPause_ = false;
    bool inBackground_ = false;
    int backgroundFrames_ = 0;
    int detourGun_ = -1;
    int detourFrames_ = 0;
    bool wantStomp_ = false;
    // Random: a drag in progress and how long a dialog has been open.
    int dragFrames_ = 0;
    engine::Vec2 dragPoint_;
    int pausedFrames_ = 0;
    // By the zombie's serial number: a new zombie can take a freed one's address.
    std::map<uint32_t, Walk> walks_;
    // The last press of the bet button or a gun button: what it changes, the value before it and the
    // frame it was sent in. Until the value moves (or the press is long past) no second press goes.
    struct Press {
        int before = -1;
        uint64_t frame = 0;
    };
    Press betPress_;
    Press gunPress_;
    bool pending(const Press& press, int now) const;
};
