/*
 * Builds the JSON snapshot by walking the live scene and the game's shared objects.
 * GameState::read gets the root layer from GameExit, picks the play and title layers from it and
 * hands each to a reader of its own; the driver supplies the frame count, the time, the audio
 * record and the renderer. A reader given a null pointer returns null, so the top-level keys stay
 * the same on every screen. The scene's pointers are followed without being held, so the scene
 * must not change during a read. Keys come out in the order written here, because the type is
 * ordered_json.
 */
#include "desktop/automation/GameState.h"

#include "desktop/automation/GameDriver.h"
#include "desktop/automation/GameExit.h"
#include "desktop/automation/SceneButtons.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/NumberLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/platform/SettingsStore.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/bridge/CallJava.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/PauseLayer.h"
#include "game/dialogs/ShouHuLayer.h"
#include "game/dialogs/Tips.h"
#include "game/play/Play.h"
#include "game/title/StartLayer.h"

#include <cstdio>
#include <string_view>
#include <unordered_set>

using json = nlohmann::ordered_json;

namespace {

// What the game asked of the Java side, whether or not a Java VM was there to answer.
int showAdCalls() {
    return CallJava::sharedInstace()->showAdRequests;
}

// A missing label gives null, which a reader of the JSON can tell from a label with an empty text.
json labelText(const engine::NumberLabel* label) {
    return label != nullptr ? json(label->getString()) : json();
}

// Looks at the node's own flag and not at its parents; a missing node counts as hidden.
bool isShown(const engine::Node* node) {
    return node != nullptr && node->isVisible();
}

json readAudio(const engine::RecordingAudioPlayer* audio) {
    if (audio == nullptr) {
        return nullptr;
    }
    // Made an object explicitly, so that it is written as {} and not as null when no effect has
    // been played.
    json effects = json::object();
    for (const auto& [file, times] : audio->playCounts()) {
        effects[file] = times;
    }
    // The JSON library turns a braced list of pairs that each begin with a string into an object;
    // the other readers build theirs the same way. No current music becomes null instead of an
    // empty string.
    return {
        {"music", audio->currentMusic().empty() ? json() : json(audio->currentMusic())},
        {"musicPaused", audio->isMusicPaused()},
        {"effects", effects},
    };
}

json readTitle(const StartLayer* title) {
    if (title == nullptr) {
        return nullptr;
    }
    return {
        {"dialogOpen", title->dialogOpen},
        {"soundOnVisible", isShown(title->soundOnItem)},
        {"soundOffVisible", isShown(title->soundOffItem)},
    };
}

// The bonus and guard modes, null while they do not run (from their start to the result's OK).
json readCaiJin(const CaiJinLayer* mode) {
    if (mode == nullptr) {
        return nullptr;
    }
    return {{"secondsLeft", mode->secondsLeft},
            {"killCount", mode->killCount},
            {"goldAtStart", mode->goldAtStart}};
}

json readShouHu(const ShouHuLayer* mode) {
    if (mode == nullptr) {
        return nullptr;
    }
    return {{"secondsLeft", mode->secondsLeft},
            {"freeFlowers", mode->freeFlowerCount()},
            {"flowersOnLawn", mode->flowersOnLawn()}};
}

json point(engine::Vec2 p) {
    return {{"x", p.x}, {"y", p.y}};
}

// Where a projectile stands on the field: its carrier is a child of the field.
engine::Vec2 onField(const engine::Node* projectile) {
    const engine::Node* carrier = projectile->getParent();
    // A projectile's position is relative to its carrier, so the carrier's transform is applied.
    // With a carrier that only shifts by (100, 50), a projectile at (10, 0) is reported at (110,
    // 50). Without a parent its own position is all there is.
    return carrier != nullptr ? carrier->getNodeToParentTransform().apply(projectile->getPosition())
                              : projectile->getPosition();
}

json readEnemies(const Play* play) {
    json list = json::array();
    // A field without an array yet gives an empty list, not null, so that callers can loop over it
    // in either case.
    if (play->enemyArray == nullptr) {
        return list;
    }
    for (const Enemy* enemy : *play->enemyArray) {
        list.push_back({{"type", enemy->type},
                        {"hp", enemy->hp},
                        {"x", enemy->getPositionX()},
                        {"y", enemy->getPositionY()},
                        {"isDying", enemy->isDying},
                        {"isZhongDan", enemy->isZhongDan},
                        {"holdsFlower", enemy->flower != nullptr}});
    }
    return list;
}

json readBullets(const Play* play) {
    json list = json::array();
    if (play->bulletArray == nullptr) {
        return list;
    }
    for (const engine::Sprite* bullet : *play->bulletArray) {
        const engine::Vec2 at = onField(bullet);
        // The type is taken from the sprite's tag, the same place where readRockets looks for the
        // rocket's type.
        list.push_back({{"type", bullet->getTag()}, {"x", at.x}, {"y", at.y}, {"scale", bullet->getScale()}});
    }
    return list;
}

// Rockets and coins are not listed by the field: they are found among its children (a rocket is the
// one child, tagged with the rocket's gun type, of a projectile carrier that holds no listed bullet).
json readRockets(const Play* play) {
    json list = json::array();
    for (const engine::Node* child : play->getChildren()) {
        // Exactly one child is required, which also makes the front() below valid.
        if (child->getLocalZOrder() != Play::kZBullet || child->getChildrenCount() != 1) {
            continue;
        }
        const engine::Node* projectile = child->getChildren().front();
        // The dynamic_cast must come before the static_cast further on: the tag alone does not
        // prove that the node is a Bullet. With no bullet array nothing can be listed, so the
        // projectile counts as a rocket.
        if (projectile->getTag() == Gun::kRocketType && dynamic_cast<const Bullet*>(projectile) != nullptr &&
            (play->bulletArray == nullptr ||
             !play->bulletArray->contains(static_cast<const Bullet*>(projectile)))) {
            list.push_back(point(onField(projectile)));
        }
    }
    return list;
}

// Coins are recognised by their z-order alone, so anything else added to the field at kZCoin would
// be counted too.
int countCoins(const Play* play) {
    int coins = 0;
    for (const engine::Node* child : play->getChildren()) {
        coins += child->getLocalZOrder() == Play::kZCoin ? 1 : 0;
    }
    return coins;
}

// The open dialogs, by class and content: "BuyKuang:7", "PauseLayer", "Tips:1", "JieSuoLayer:2".
json readDialogs(const Play* play) {
    json list = json::array();
    // The list follows the order of the field's children, and each child adds one entry at most. A
    // new dialog class needs its own branch here, or it goes unreported.
    for (const engine::Node* child : play->getChildren()) {
        if (const auto* kuang = dynamic_cast<const BuyKuang*>(child)) {
            list.push_back("BuyKuang:" + std::to_string(kuang->kuangId));
        } else if (dynamic_cast<const PauseLayer*>(child) != nullptr) {
            list.push_back("PauseLayer");
        } else if (const auto* tip = dynamic_cast<const Tips*>(child)) {
            list.push_back("Tips:" + std::to_string(tip->tipId));
        } else if (const auto* result = dynamic_cast<const JieSuoLayer*>(child)) {
            list.push_back("JieSuoLayer:" + std::to_string(result->id));
        }
    }
    return list;
}

// The refill offer that is open: which gun and for how much gold; null when none is.
json readRefill(const Play* play) {
    for (const engine::Node* child : play->getChildren()) {
        const auto* kuang = dynamic_cast<const BuyKuang*>(child);
        // BuyKuang serves other offers too, told apart by kuangId. Those are listed by readDialogs
        // but leave refill null.
        if (kuang != nullptr && kuang->kuangId == BuyKuang::kBuDanId) {
            return {{"gun", kuang->buDanType}, {"price", kuang->buDanPrice}};
        }
    }
    return nullptr;
}

json readPlay(const Play* play) {
    if (play == nullptr) {
        return nullptr;
    }
    json stocks = json::array();
    // Stays null when no button has the focus.
    json focus;
    if (play->gunButtons != nullptr) {
        for (size_t i = 0; i < play->gunButtons->count(); ++i) {
            const GunButton* button = play->gunButtons->at(i);
            stocks.push_back(button->bulletNum);
            if (button->isFocus) {
                // The zero-based index of the button, which is also its place in stocks: with the
                // third button focused, focus is 2 and its stock is stocks[2]. Should several
                // buttons have the flag set, the last one counts.
                focus = i;
            }
        }
    }
    // Parts of the field that may be absent are tested first and reported as null. The multiplier
    // is the tag of beiSprite. dialogOpen comes from the openKuang pointer while dialogs comes
    // from the field's children, so the two are independent readings and a dialog can show in one
    // without the other.
    return {
        {"goldNum", play->goldNum},
        {"goldLabel", labelText(play->goldNumLabel)},
        {"payGoldLabel", labelText(play->payGoldLabel)},
        {"multiplier", play->beiSprite != nullptr ? json(play->beiSprite->getTag()) : json()},
        {"gunType", play->gun != nullptr ? json(play->gun->type) : json()},
        {"gunRotation", play->gun != nullptr && play->gun->gunSp != nullptr
                            ? json(play->gun->gunSp->getRotation())
                            : json()},
        {"focus", focus},
        {"stocks", stocks},
        {"enemyCount", play->enemyCount},
        {"enemies", readEnemies(play)},
        {"bullets", readBullets(play)},
        {"rockets", readRockets(play)},
        {"coins", countCoins(play)},
        {"inCaiJin", play->inCaiJin},
        {"inShouHu", play->inShouHu},
        {"inDaZhao", play->inDaZhao},
        {"isPaused", play->isPaused},
        {"savedGunType", play->savedGunType},
        {"dialogOpen", play->openKuang != nullptr},
        {"dialogs", readDialogs(play)},
        {"refill", readRefill(play)},
        {"position", point(play->getPosition())},
        {"caiJin", readCaiJin(play->caiJinLayer)},
        {"shouHu", readShouHu(play->shouHuLayer)},
    };
}

// The last frame the GLES renderer drew; null when another renderer draws.
json readRenderer(const engine::GlesRenderer* gles) {
    if (gles == nullptr) {
        return nullptr;
    }
    const engine::GlesRenderer::FrameStats stats = gles->getFrameStats();
    // Widened to double before multiplying, so that a large surface cannot overflow an int.
    const double screen = double(gles->getSurfaceWidth()) * double(gles->getSurfaceHeight());
    // The two "Screens" values are pixels divided by the surface's area: on an 800 x 480 surface
    // of 384,000 pixels, 768,000 blended pixels give 2.0, as if the whole screen had been blended
    // twice. A surface without area gives 0.0 instead of a division by zero.
    return {
        {"drawCalls", stats.drawCalls},
        {"glCalls", stats.glCalls},
        {"textureBinds", stats.textureBinds},
        {"bytesUploaded", stats.bytesUploaded},
        {"bytesUploadedTotal", gles->getBytesUploadedTotal()},
        {"blendedPixels", stats.blendedPixels},
        {"opaquePixels", stats.opaquePixels},
        {"blendedScreens", screen > 0 ? double(stats.blendedPixels) / screen : 0.0},
        {"opaqueScreens", screen > 0 ? double(stats.opaquePixels) / screen : 0.0},
        {"quads", stats.quads},
        {"hiddenQuads", stats.hiddenQuads},
        {"textures", gles->getTextureCount()},
        {"pages", gles->getPageCount()},
    };
}

} // namespace

json GameState::read(const GameDriver& driver) {
    const ManagerScene* root = GameExit::rootLayer();
    json screen;
    if (root != nullptr) {
        // The play layer is tested first, so it wins if both layers are set; a root layer with
        // neither is reported as the logo.
        screen = root->playLayer != nullptr ? "play" : root->startLayer != nullptr ? "title" : "logo";
    }
    // settings is the state in memory and store is what the file on disk holds, so the two can
    // differ until the game saves. Without a root layer, title and play are null while the other
    // parts are still read.
    return {
        {"frame", driver.frame()},
        {"time", driver.time()},
        {"screen", screen},
        {"settings", readSettings()},
        {"store", readStoreFile(engine::SettingsStore::instance().getPath())},
        {"audio", readAudio(driver.audio())},
        {"bridge", {{"showAd", showAdCalls()}}},
        {"buttons", readButtons()},
        {"title", readTitle(root != nullptr ? root->startLayer : nullptr)},
        {"play", readPlay(root != nullptr ? root->playLayer : nullptr)},
        {"renderer", readRenderer(driver.glesRenderer())},
    };
}

// Needs neither a driver nor a root layer, only the shared AppManager.
json GameState::readSettings() {
    const AppManager* app = AppManager::sharedInstance();
    return {
        {"musicEnabled", app->musicEnabled}, {"soundEnabled", app->soundEnabled}, {"gold", app->gold},
        {"freeDaZhao", app->freeDaZhao},     {"bullet2", app->bullet2},           {"bullet3", app->bullet3},
        {"bullet4", app->bullet4},           {"bullet5", app->bullet5},           {"bullet6", app->bullet6},
    };
}

json GameState::readStoreFile(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    // Read as the store reads it: bounded, a regular file only, the same rules for a whole value.
    const engine::SettingsStore::FileContents contents = engine::SettingsStore::readFile(path);
    // Any status other than Read gives null, which keeps a file that could not be read apart from
    // one that was read but has no entries, reported as {}.
    if (contents.status != engine::SettingsStore::FileContents::Status::Read) {
        return nullptr;
    }
    // What can be read of a damaged file is reported, as the store itself would keep it: the first
    // entry of a key counts. Appended in file order, so the object is built in linear time.
    json entries = json::object();
    // Reaches the library's own container, because adding through the JSON value would search the
    // existing keys for each new one.
    auto& object = entries.get_ref<json::object_t&>();
    // Holds views of the keys inside contents, which therefore must stay unchanged as long as this
    // set is used.
    std::unordered_set<std::string_view> seen;
    seen.reserve(contents.entries.size());
    for (const engine::SettingsStore::Entry& entry : contents.entries) {
        // emplace_back below does not look for an equal key, so duplicates have to be stopped
        // here: with gold 5 followed by gold 9, only 5 is reported. An entry with an empty key is
        // dropped.
        if (entry.key.empty() || !seen.insert(entry.key).second) {
            continue;
        }
        // An entry keeps its value in number even when it is a bool, so isBool decides the JSON
        // type: a 1 comes out as true or as 1.
        object.emplace_back(entry.key, entry.isBool ? json(entry.number != 0) : json(entry.number));
    }
    return entries;
}

// Keeps the order in which SceneButtons lists the buttons; with none to press the result is an
// empty array.
json GameState::readButtons() {
    json buttons = json::array();
    for (const SceneButtons::Button& button : SceneButtons::list()) {
        buttons.push_back({
            {"picture", button.picture},
            {"box",
             {{"x", button.box.origin.x},
              {"y", button.box.origin.y},
              {"width", button.box.size.width},
              {"height", button.box.size.height}}},
        });
    }
    return buttons;
}
