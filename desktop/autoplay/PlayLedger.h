// PlayLedger: the bookkeeping of a played game, kept from what can be seen between two frames: new
// bullets and rockets (a shot charged), the gun's rate-of-fire stamp moving without a projectile (a
// shot refused), coin groups appearing (a kill and its reward), the centre coin of a group leaving
// (its gold landing), the stomp starting (1000 gold unless the free-stomp tip was just closed) and
// the guard mode's result showing its flower gold, a mode starting or ending (the paid bullets it
// clears come back whole: their gold, and their shot to their gun's stock), a Play ending (the rewards
// still flying are the player's), and a gun's stock growing (a refill bought). It never changes the
// game and never reads a game member that exists only for it.
//
// Every shot, and every kill and its gold, is booked to the shot that made it: a projectile carries
// its gun, bet and paid gold (Bullet::Shot), a zombie the shot that hit it last (Enemy::hitBy), and a
// kill's centre coin starts straight above its zombie. So changing the gun or the bet while bullets
// fly moves nothing between the rows, and the rows of the report add up to its totals: a shot given
// back by a mode's clearing leaves its row and the totals alike.
//
// From these it keeps the gold the player should hold (`expectedGold`), which the invariant check
// compares with goldNum every frame, and the totals of the economy report. A new Play (after going
// home and starting again) starts a new account from its own gold.
//
// Objects are known by their serial number, never by address: a freed object's address is often
// handed to a new one in the same frame, and which one gets it depends on the allocator (and on
// anything else the process allocates, down to the length of the asset path). Whatever the ledger
// walks, it walks in the game's own order or in creation order, so that the same seed and inputs
// give the same report byte for byte.
#pragma once

#include "game/actors/Bullet.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

class Play;

class PlayLedger {
public:
    // Where a reward or a charge is booked: ordinary play by gun and bet, or a special feature.
    enum class Feature { None, Bonus, Guard, Stomp };

    struct Account {
        int64_t shots = 0;
        int64_t spent = 0;
        int64_t won = 0;
        int64_t kills = 0;
    };

    // Call after every frame with the play layer (null off the play screen).
    void observe(const Play* play, double time);

    // The gold the player should hold now, by the account of the current Play.
    // Sums saturate at the limits of int32, as the game's own gold does.
    int64_t expectedGold() const { return expected_; }
    // The lowest stock that gun `gun` (1 to 5) may show: 0, or the negative stock that the store
    // held when the current Play started (the game loads it unchanged and never takes it lower).
    int32_t stockFloor(int gun) const { return gun >= 1 && gun <= 5 ? stockFloors_[gun - 1] : 0; }
    bool tracking() const { return tracked_ != 0; }

    // Shots that stayed fired: a shot given back whole by a mode's clearing is taken off again.
    int64_t shotsFired = 0;
    int64_t shotsRefused = 0;
    int64_t goldSpentOnShots = 0;
    int64_t goldWonByKills = 0;
    int64_t stomps = 0;
    int64_t freeStomps = 0;
    int64_t goldSpentOnStomps = 0;
    int64_t bonusModes = 0;
    int64_t guardModes = 0;
    int64_t flowerGold = 0;
    // Paid for bullets that a mode's start or end cleared away, and given back with their shots.
    int64_t goldRefunded = 0;
    int64_t shotsRefunded = 0;
    int64_t refills = 0;
    int64_t goldSpentOnRefills = 0;
    int64_t playSessions = 0;
    std::array<int64_t, 19> killsByType{};
    // Ordinary play, key gun * 100 + bet.
    std::map<int, Account> byGunAndBet;
    std::map<Feature, Account> byFeature;
    // (game seconds, goldNum), one sample every kSampleSeconds.
    std::vector<std::pair<double, int64_t>> goldOverTime;

    static constexpr double kSampleSeconds = 5.0;

    nlohmann::ordered_json toJson() const;

private:
    struct Coin {
        int tag = 0;
        bool centre = false;
        Feature feature = Feature::None;
        int key = 0;
    };
    // A projectile in flight: its shot, booked to the shot's gun and bet under `feature`.
    struct Flying {
        Feature feature = Feature::None;
        Bullet::Shot shot;
        // An ordinary bullet (a mode's clearing takes it); the rocket is not one.
        bool bullet = true;
    };
    // A zombie as seen last frame, in the order of enemyArray.
    struct Seen {
        uint32_t serial = 0;
        bool dying = false;
        int type = 0;
    };

    void startAccount(const Play* play);
    // Adds `delta` to the expected gold, saturating like the game.
    void book(int64_t delta);
    // The tracked Play has ended: the rewards still flying were added to the player's gold.
    void settleFlights();
    void observeShots(const Play* play);
    // Books a projectile seen for the first time.
    void bookShot(const Play* play, const Bullet& projectile, bool bullet,
                  std::map<uint32_t, Flying>& flying);
    // A mode's start or end cleared the field: every paid bullet of last frame comes back whole.
    void refundClearedBullets();
    // `feature`: what ran during the frame, read before observeFeatures moved on (the stomp's last
    // step kills the field and ends the stomp in one frame).
    void observeCoins(const Play* play, Feature feature);
    void observeFeatures(const Play* play);
    void observeRefills(const Play* play);
    Feature currentFeature(const Play* play) const;
    Account& account(Feature feature, int key);

    // Serial numbers of the objects seen last frame (0: none).
    uint32_t tracked_ = 0;
    int64_t expected_ = 0;
    std::array<int32_t, 5> stockFloors_{};
    // The projectiles in flight last frame, by serial number.
    std::map<uint32_t, Flying> flying_;
    std::map<uint32_t, Coin> coins_;
    std::vector<Seen> enemies_;
    uint32_t gun_ = 0;
    int64_t lastFireTime_ = 0;
    bool inDaZhao_ = false;
    bool freeTipOpen_ = false;
    bool inCaiJin_ = false;
    bool inShouHu_ = false;
    // The stocks of guns 0..5 seen last frame; kUnseenStock before the first (a stored stock may be
    // negative, so -1 cannot mean that).
    static constexpr int64_t kUnseenStock = std::numeric_limits<int64_t>::min();
    std::array<int64_t, 6> stocks_{kUnseenStock, kUnseenStock, kUnseenStock,
                                   kUnseenStock, kUnseenStock, kUnseenStock};
    uint32_t guardResult_ = 0;
    double nextSample_ = 0;
};
