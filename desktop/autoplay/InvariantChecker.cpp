/*
 * Compares the live play field with its own counters and with the ledger, and puts the first
 * mismatch into words. Each rule is a function that returns an empty string when it holds, and
 * check() reports them in a fixed order, the zombies first and the books last. The ledger must
 * have observed the same frame before, since its account is held against goldNum as it stands now.
 */
#include "desktop/autoplay/InvariantChecker.h"

#include "desktop/autoplay/PlayLedger.h"
#include "engine/2d/Sprite.h"
#include "game/actors/Enemy.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/play/Play.h"

#include <string>

namespace {

// The tag of the stomp's shake of the whole layer.
constexpr int kShakeTag = 776;

// A missing enemyArray counts as empty: enemyCount must then be 0 and no zombie may be a direct
// child of the layer.
std::string checkZombies(const Play* play) {
    const size_t listed = play->enemyArray != nullptr ? play->enemyArray->count() : 0;
    // The cast turns a negative enemyCount into a huge number, so it fails here as well.
    if (static_cast<size_t>(play->enemyCount) != listed) {
        return "enemyCount is " + std::to_string(play->enemyCount) + " but " + std::to_string(listed) +
               " zombies are in enemyArray";
    }
    size_t onLayer = 0;
    for (const engine::Node* child : play->getChildren()) {
        onLayer += dynamic_cast<const Enemy*>(child) != nullptr ? 1 : 0;
    }
    if (onLayer != listed) {
        return std::to_string(onLayer) + " zombies are on the layer but " + std::to_string(listed) +
               " in enemyArray";
    }
    return {};
}

// Looks at neither focus nor stocks while aliksTouchEnabled is off or the buttons do not exist
// yet.
std::string checkGunButtons(const Play* play, const PlayLedger& ledger) {
    if (play->gunButtons == nullptr || !play->aliksTouchEnabled) {
        return {};
    }
    int focused = 0;
    for (size_t i = 0; i < play->gunButtons->count(); ++i) {
        const GunButton* button = play->gunButtons->at(i);
        focused += button != nullptr && button->isFocus ? 1 : 0;
        // The floor is the lower of 0 and the stock at the start of play: a store that began with
        // 50 may fall to 0, one that began with -3 must stay at -3 or above.
        if (button != nullptr && button->bulletNum < ledger.stockFloor(button->id)) {
            return "gun button " + std::to_string(button->id) + " shows a stock of " +
                   std::to_string(button->bulletNum);
        }
    }
    if (focused != 1) {
        return std::to_string(focused) + " gun buttons have the focus";
    }
    AppManager* app = AppManager::sharedInstance();
    // The stored stock is a value apart from the number on the button, so it is checked as well.
    for (int gun = 1; gun <= 5; ++gun) {
        if (const int32_t stock = *app->bulletStock(gun); stock < ledger.stockFloor(gun)) {
            return "the stock of gun " + std::to_string(gun) + " is " + std::to_string(stock);
        }
    }
    return {};
}

// A bullet hangs two levels down, as a child of a carrier that is itself a child of the layer; one
// placed directly on the layer fails.
std::string checkBullets(const Play* play) {
    if (play->bulletArray == nullptr) {
        return {};
    }
    for (size_t i = 0; i < play->bulletArray->count(); ++i) {
        const engine::Sprite* bullet = play->bulletArray->at(i);
        const engine::Node* carrier = bullet != nullptr ? bullet->getParent() : nullptr;
        // Also catches an empty entry, whose carrier is null, before the bullet is used below.
        if (carrier == nullptr || carrier->getParent() != play) {
            return "bullet " + std::to_string(i) + " of bulletArray is not on the play field";
        }
        // A bullet that no longer flies would stay in bulletArray for ever.
        if (bullet->getNumberOfRunningActions() == 0) {
            return "bullet " + std::to_string(i) + " of bulletArray stands still";
        }
    }
    return {};
}

// The ledger books a kill's gold when the centre coin has gone from the layer, not when the zombie
// dies, so goldNum is held to that moment too.
std::string checkGold(const Play* play, const PlayLedger& ledger) {
    if (!ledger.tracking() || ledger.expectedGold() == play->goldNum) {
        return {};
    }
    return "goldNum is " + std::to_string(play->goldNum) + " but the account says " +
           std::to_string(ledger.expectedGold());
}

std::string checkLayer(const Play* play) {
    // A running shake moves the layer on purpose. Once its action is gone the position must be
    // exactly 0, so even a leftover fraction is reported.
    if (play->getActionByTag(kShakeTag) != nullptr) {
        return {};
    }
    const engine::Vec2 at = play->getPosition();
    if (at.x != 0 || at.y != 0) {
        return "the play layer stands at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
               ") with no shake running";
    }
    return {};
}

// The ledger books a shot in one row only, by gun and bet in ordinary play or else by feature, so
// both maps together must give the totals: 3 ordinary shots and 2 in a bonus mode make 5 fired. A
// refund leaves row and total together. The rows' kills are not compared.
std::string checkBooks(const PlayLedger& ledger) {
    PlayLedger::Account sum;
    const auto add = [&sum](const PlayLedger::Account& row) {
        sum.shots += row.shots;
        sum.spent += row.spent;
        sum.won += row.won;
    };
    for (const auto& [key, row] : ledger.byGunAndBet) {
        add(row);
    }
    for (const auto& [feature, row] : ledger.byFeature) {
        add(row);
    }
    if (sum.shots != ledger.shotsFired || sum.spent != ledger.goldSpentOnShots ||
        sum.won != ledger.goldWonByKills) {
        return "the rows add up to " + std::to_string(sum.shots) + " shots, " + std::to_string(sum.spent) +
               " spent and " + std::to_string(sum.won) + " won, the totals are " +
               std::to_string(ledger.shotsFired) + ", " + std::to_string(ledger.goldSpentOnShots) + " and " +
               std::to_string(ledger.goldWonByKills);
    }
    return {};
}

} // namespace

std::string InvariantChecker::check(const Play* play, const PlayLedger& ledger) {
    // No play field, as between two games, breaks no rule.
    if (play == nullptr) {
        return {};
    }
    // The braced list runs all six checks before the loop looks at the first result. Each must
    // therefore cope with missing arrays itself and cannot rely on an earlier rule having held.
    for (const std::string& broken : {checkZombies(play), checkGunButtons(play, ledger), checkBullets(play),
                                      checkGold(play, ledger), checkLayer(play), checkBooks(ledger)}) {
        if (!broken.empty()) {
            return broken;
        }
    }
    return {};
}
