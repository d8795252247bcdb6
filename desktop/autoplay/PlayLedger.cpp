#include "desktop/autoplay/PlayLedger.h"

#include "engine/2d/NumberLabel.h"
#include "engine/2d/Sprite.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/app/Saturated.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/Tips.h"
#include "game/play/Play.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCoinsPerKill = 5;
constexpr int kCentreCoin = 2;
constexpr int kRocketTag = Gun::kRocketType;
constexpr int kFreeStompTip = 1;
constexpr int64_t kStompCost = 1000;

// Gun 3 at bet 10 becomes 310. toJson() splits the key again with / and %, so a bet has to stay
// below 100.
int accountKey(int gun, int bet) {
    return gun * 100 + bet;
}

// Compares addresses, which works here because both nodes belong to the same frame; across frames
// the ledger uses serials.
bool inBullets(const Play* play, const engine::Node* node) {
    for (size_t i = 0; i < play->bulletArray->count(); ++i) {
        if (play->bulletArray->at(i) == node) {
            return true;
        }
    }
    return false;
}

const char* featureName(PlayLedger::Feature feature) {
    switch (feature) {
    case PlayLedger::Feature::Bonus:
        return "bonus";
    case PlayLedger::Feature::Guard:
        return "guard";
    case PlayLedger::Feature::Stomp:
        return "stomp";
    case PlayLedger::Feature::None:
        break;
    }
    return "play";
}

} // namespace

void PlayLedger::observe(const Play* play, double time) {
    const uint32_t serial = play != nullptr ? play->getSerial() : 0;
    if (serial != tracked_) {
        if (tracked_ != 0) {
            settleFlights();
        }
        tracked_ = serial;
        if (play != nullptr) {
            startAccount(play);
        }
    }
    if (play == nullptr) {
        return;
    }
    const Feature during = currentFeature(play);
    observeFeatures(play);
    observeRefills(play);
    observeShots(play);
    observeCoins(play, during);
    if (time >= nextSample_) {
        goldOverTime.emplace_back(time, play->goldNum);
        nextSample_ = time + kSampleSeconds;
    }
}

// Adds to the totals but does not book(): the closing account is no longer compared, and the next
// one starts from its own goldNum.
void PlayLedger::settleFlights() {
    for (const auto& [serial, coin] : coins_) {
        if (coin.centre) {
            goldWonByKills += coin.tag;
            account(coin.feature, coin.key).won += coin.tag;
        }
    }
    coins_.clear();
}

void PlayLedger::startAccount(const Play* play) {
    ++playSessions;
    expected_ = play->goldNum;
    flying_.clear();
    coins_.clear();
    enemies_.clear();
    gun_ = 0;
    inDaZhao_ = play->inDaZhao;
    freeTipOpen_ = false;
    inCaiJin_ = play->inCaiJin;
    inShouHu_ = play->inShouHu;
    guardResult_ = 0;
    stocks_.fill(kUnseenStock);
    AppManager* app = AppManager::sharedInstance();
    for (int gun = 1; gun <= static_cast<int>(stockFloors_.size()); ++gun) {
        stockFloors_[static_cast<size_t>(gun - 1)] = std::min<int32_t>(0, *app->bulletStock(gun));
    }
}

// Clamps after every single booking, so order matters near the limit: at 2147483647, +500 then
// -100 leaves 2147483547, while -100 then +500 leaves 2147483647.
void PlayLedger::book(int64_t delta) {
    expected_ = saturatedInt32(expected_ + delta);
}

// If flags overlap, bonus wins over guard and guard over stomp.
PlayLedger::Feature PlayLedger::currentFeature(const Play* play) const {
    if (play->inCaiJin) {
        return Feature::Bonus;
    }
    if (play->inShouHu) {
        return Feature::Guard;
    }
    // The stomp's last step kills the field and ends the stomp in the same frame.
    if (play->inDaZhao || inDaZhao_) {
        return Feature::Stomp;
    }
    return Feature::None;
}

// Creates a zeroed account on first use. The key matters only for ordinary play; a feature keeps
// one account for all guns and bets.
PlayLedger::Account& PlayLedger::account(Feature feature, int key) {
    return feature == Feature::None ? byGunAndBet[key] : byFeature[feature];
}

void PlayLedger::observeFeatures(const Play* play) {
    bool tipOpen = false;
    const JieSuoLayer* guardResult = nullptr;
    for (const engine::Node* child : play->getChildren()) {
        if (const auto* tip = dynamic_cast<const Tips*>(child)) {
            tipOpen = tipOpen || tip->tipId == kFreeStompTip;
        } else if (const auto* result = dynamic_cast<const JieSuoLayer*>(child)) {
            if (result->id != JieSuoLayer::kCaiJinId) {
                guardResult = result;
            }
        }
    }
    if (play->inDaZhao && !inDaZhao_) {
        ++stomps;
        if (freeTipOpen_ && !tipOpen) {
            ++freeStomps;
        } else {
            goldSpentOnStomps += kStompCost;
            book(-kStompCost);
        }
    }
    // A mode's start and end clear the field: every bullet of last frame goes, paid back.
    if (play->inCaiJin != inCaiJin_ || play->inShouHu != inShouHu_) {
        refundClearedBullets();
    }
    if (play->inCaiJin && !inCaiJin_) {
        ++bonusModes;
    }
    if (play->inShouHu && !inShouHu_) {
        ++guardModes;
    }
    // The flowers are paid when the result opens; the dialog shows the sum.
    const uint32_t guardSerial = guardResult != nullptr ? guardResult->getSerial() : 0;
    if (guardResult != nullptr && guardSerial != guardResult_ && guardResult->goldLabel != nullptr) {
        const int64_t gold = std::atoll(guardResult->goldLabel->getString().c_str());
        flowerGold += gold;
        book(gold);
    }
    guardResult_ = guardSerial;
    freeTipOpen_ = tipOpen;
    inDaZhao_ = play->inDaZhao;
    inCaiJin_ = play->inCaiJin;
    inShouHu_ = play->inShouHu;
}

void PlayLedger::observeRefills(const Play* play) {
    if (play->gunButtons == nullptr) {
        return;
    }
    // Shots only lower a stock; it grows by a refill bought, paid when OK was pressed.
    for (size_t i = 0; i < play->gunButtons->count() && i < stocks_.size(); ++i) {
        const GunButton* button = play->gunButtons->at(i);
        const int64_t stock = button->bulletNum;
        // A rise of any size is one refill at that button's price: 3 to 53 books one price, and 53
        // to 52 books nothing.
        if (stocks_[i] != kUnseenStock && stock > stocks_[i]) {
            const int64_t price = Play::buDanPrice(button->id);
            ++refills;
            goldSpentOnRefills += price;
            book(-price);
        }
        stocks_[i] = stock;
    }
}

void PlayLedger::refundClearedBullets() {
    for (auto it = flying_.begin(); it != flying_.end();) {
        const Flying& flight = it->second;
        if (!flight.bullet) {
            ++it;
            continue;
        }
        const Bullet::Shot& shot = flight.shot;
        if (shot.paid > 0) {
            // Given back whole: the shot leaves its row and the totals, its gold and its unit of
            // stock come back (the stock's rise is no refill).
            goldRefunded += shot.paid;
            ++shotsRefunded;
            book(shot.paid);
            --shotsFired;
            goldSpentOnShots -= shot.paid;
            Account& booked = account(flight.feature, accountKey(shot.gunType, shot.multiplier));
            --booked.shots;
            booked.spent -= shot.paid;
            const auto gun = static_cast<size_t>(shot.gunType);
            if (shot.gunType >= 1 && gun < stocks_.size() && stocks_[gun] != kUnseenStock) {
                ++stocks_[gun];
            }
        }
        it = flying_.erase(it);
    }
}

void PlayLedger::bookShot(const Play* play, const Bullet& projectile, bool bullet,
                          std::map<uint32_t, Flying>& flying) {
    const uint32_t serial = projectile.getSerial();
    if (const auto known = flying_.find(serial); known != flying_.end()) {
        flying.emplace(serial, known->second);
        return;
    }
    // New since last frame: booked by what its own shot was, whatever is selected now.
    const Bullet::Shot& shot = projectile.shot;
    const Flying entry{currentFeature(play), shot, bullet};
    ++shotsFired;
    goldSpentOnShots += shot.paid;
    book(-shot.paid);
    Account& booked = account(entry.feature, accountKey(shot.gunType, shot.multiplier));
    ++booked.shots;
    booked.spent += shot.paid;
    flying.emplace(serial, entry);
}

void PlayLedger::observeShots(const Play* play) {
    const Gun* gun = play->gun;
    if (gun == nullptr || play->bulletArray == nullptr) {
        return;
    }
    const int64_t before = shotsFired;
    std::map<uint32_t, Flying> flying;
    for (size_t i = 0; i < play->bulletArray->count(); ++i) {
        bookShot(play, *play->bulletArray->at(i), true, flying);
    }
    for (const engine::Node* child : play->getChildren()) {
        if (child->getLocalZOrder() != Play::kZBullet || child->getChildrenCount() != 1) {
            continue;
        }
        const auto* rocket = dynamic_cast<const Bullet*>(child->getChildren().front());
        if (rocket != nullptr && rocket->getTag() == kRocketTag && !inBullets(play, rocket)) {
            bookShot(play, *rocket, false, flying);
        }
    }
    flying_ = std::move(flying);
    const int64_t fired = shotsFired - before;

    // The rate-of-fire stamp moves whenever the cannon accepted a touch as a shot.
    int attempts = 0;
    if (gun->getSerial() == gun_) {
        attempts = gun->lastFireTime != lastFireTime_ ? 1 : 0;
    } else {
        attempts = gun->lastFireTime != 0 ? 1 : 0;
    }
    gun_ = gun->getSerial();
    lastFireTime_ = gun->lastFireTime;
    if (fired < attempts) {
        shotsRefused += attempts - fired;
    }
}

void PlayLedger::observeCoins(const Play* play, Feature feature) {
    // The selection of now: only for a kill that no shot made (none in ordinary play).
    const int selected = play->gun != nullptr ? accountKey(play->gun->type, play->betMultiplier()) : 0;

    // Kills by type: a zombie that starts to die, or (the kinds that die at once) one that left the
    // field in a frame that brought more coin groups than deaths. The zombies that start to die are
    // also where this frame's coin groups come from: each centre coin starts straight above its
    // zombie (the same x, until its hop ends), and the zombie carries the shot that killed it.
    struct Killed {
        float x = 0;
        int key = 0;
        bool matched = false;
    };
    std::vector<Killed> killed;
    std::vector<Seen> enemies;
    std::map<uint32_t, bool> dying;
    int deaths = 0;
    for (const Seen& seen : enemies_) {
        dying.emplace(seen.serial, seen.dying);
    }
    for (size_t i = 0; play->enemyArray != nullptr && i < play->enemyArray->count(); ++i) {
        const Enemy* enemy = play->enemyArray->at(i);
        enemies.push_back({enemy->getSerial(), enemy->isDying, enemy->type});
        const auto known = dying.find(enemy->getSerial());
        if (enemy->isDying && (known == dying.end() || !known->second)) {
            ++deaths;
            if (enemy->type >= 0 && enemy->type < static_cast<int>(killsByType.size())) {
                ++killsByType[static_cast<size_t>(enemy->type)];
            }
            const Bullet::Shot& shot = enemy->hitBy;
            killed.push_back({enemy->getPositionX(),
                              enemy->isHitByShot ? accountKey(shot.gunType, shot.multiplier) : selected});
        }
        if (known != dying.end()) {
            dying.erase(known);
        }
    }

    std::map<uint32_t, Coin> coins;
    std::vector<std::pair<uint32_t, const engine::Node*>> fresh;
    for (const engine::Node* child : play->getChildren()) {
        if (child->getLocalZOrder() != Play::kZCoin) {
            continue;
        }
        if (const auto known = coins_.find(child->getSerial()); known != coins_.end()) {
            coins.emplace(known->first, known->second);
        } else {
            fresh.emplace_back(child->getSerial(), child);
        }
    }
    // A kill adds its five coins in a row, the centre one third; without the side coins' picture
    // only the centre coin comes.
    const bool whole = fresh.size() % kCoinsPerKill == 0;
    int kills = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
        Coin coin{fresh[i].second->getTag()};
        coin.centre = !whole || i % kCoinsPerKill == kCentreCoin;
        coin.feature = feature;
        coin.key = selected;
        if (coin.centre) {
            ++kills;
            const float x = fresh[i].second->getPositionX();
            for (Killed& kill : killed) {
                if (!kill.matched && kill.x == x) {
                    kill.matched = true;
                    coin.key = kill.key;
                    break;
                }
            }
            ++account(coin.feature, coin.key).kills;
        }
        coins.emplace(fresh[i].first, coin);
    }
    // The centre coins of last frame that are gone have landed.
    for (const auto& [serial, coin] : coins_) {
        if (coin.centre && coins.count(serial) == 0) {
            goldWonByKills += coin.tag;
            book(coin.tag);
            account(coin.feature, coin.key).won += coin.tag;
        }
    }
    coins_ = std::move(coins);

    // What is left in `dying` left the field since last frame; walked in last frame's order.
    for (const Seen& seen : enemies_) {
        if (kills <= deaths) {
            break;
        }
        if (!seen.dying && dying.count(seen.serial) != 0 && seen.type >= 0 &&
            seen.type < static_cast<int>(killsByType.size())) {
            // Only the kinds without a death animation vanish in the frame of their kill.
            ++deaths;
            ++killsByType[static_cast<size_t>(seen.type)];
        }
    }
    enemies_ = std::move(enemies);
}

nlohmann::ordered_json PlayLedger::toJson() const {
    using json = nlohmann::ordered_json;
    json accounts = json::array();
    const auto write = [](const Account& account) {
        return json{{"shots", account.shots},
                    {"spent", account.spent},
                    {"won", account.won},
                    {"kills", account.kills}};
    };
    for (const auto& [key, booked] : byGunAndBet) {
        if (booked.shots == 0 && booked.spent == 0 && booked.won == 0 && booked.kills == 0) {
            continue; // every shot of it was given back
        }
        json entry = {{"gun", key / 100}, {"bet", key % 100}};
        entry.update(write(booked));
        accounts.push_back(entry);
    }
    json features = json::object();
    for (const auto& [feature, booked] : byFeature) {
        features[featureName(feature)] = write(booked);
    }
    json kills = json::object();
    for (size_t type = 0; type < killsByType.size(); ++type) {
        if (killsByType[type] > 0) {
            kills[std::to_string(type)] = killsByType[type];
        }
    }
    json timeline = json::array();
    for (const auto& [time, gold] : goldOverTime) {
        timeline.push_back({time, gold});
    }
    return {
        {"shotsFired", shotsFired},
        {"shotsRefused", shotsRefused},
        {"goldSpentOnShots", goldSpentOnShots},
        {"goldWonByKills", goldWonByKills},
        {"stomps", stomps},
        {"freeStomps", freeStomps},
        {"goldSpentOnStomps", goldSpentOnStomps},
        {"bonusModes", bonusModes},
        {"guardModes", guardModes},
        {"flowerGold", flowerGold},
        {"goldRefunded", goldRefunded},
        {"shotsRefunded", shotsRefunded},
        {"refills", refills},
        {"goldSpentOnRefills", goldSpentOnRefills},
        {"playSessions", playSessions},
        {"killsByType", kills},
        {"byGunAndBet", accounts},
        {"byFeature", features},
        {"goldOverTime", timeline},
    };
}
