// Play: the layer on which the game is played. It owns, as scene children, the background, the gold
// and shot-cost panels, the cannon (Gun), the six gun selectors (GunButton), the heads-up buttons,
// the zombies (Enemy), bullets, coins, labels and any open dialog or mode overlay.
//
// Ownership: Play holds one reference to each of its three arrays (live zombies, live bullets, gun
// buttons) from createTun to its destructor; the arrays hold their elements. Every other pointer
// member is a plain reference to a node that the scene graph owns (a child of Play or of a child);
// each is cleared, or replaced, in the step that removes its node. The root layer makes Play with
// createTun, listens to it (type 1: the player leaves play) and removes it to end it; the destructor
// hands the gold back to AppManager and saves every setting.
//
// Timing: everything that moves is an action of a node under Play (spawn timers, walks, flights,
// animations) or the per-frame step, so tunPauseLayer(this) freezes the whole field at once and
// tunResumeLayer(this) lets it go on. Main thread only.
//
// The operations are split by topic: Play.cpp (making and ending), PlayDisplay.cpp, PlayGold.cpp,
// PlaySpawning.cpp, PlayShooting.cpp, PlayHits.cpp, PlayTouch.cpp, PlayGuns.cpp; the special features
// (stomp, bonus mode, guard mode, pause dialog, tips, mode results, refills) each have a file of
// their own.
#pragma once

#include "engine/2d/Layer.h"
#include "engine/core/Geometry.h"
#include "engine/core/RetainedArray.h"
#include "game/actors/Bullet.h"
#include "game/events/EventSender.h"
#include "game/events/IEventListener.h"

#include <cstdint>

namespace engine {
class MenuItem;
class Node;
class NumberLabel;
class Object;
class Sprite;
class TouchListener;
} // namespace engine

class BuyKuang;
class CaiJinLayer;
class Enemy;
class Gun;
class GunButton;
class ShouHuLayer;

class Play : public engine::Layer, public EventSender, public IEventListener {
public:
    using Event = IEventListener::Event;
    using EventResult = IEventListener::EventResult;

    // --- making and ending (Play.cpp) ---
    // The complete play field; play itself starts 0.1 s later (intoPlay). Null when it cannot be made.
    static Play* createTun();
    // An empty Play with its starting values; null on failure.
    static Play* create();
    bool init() override;
    // Hands goldNum to AppManager, empties the arrays, saves every setting.
    ~Play() override;

    // --- display (PlayDisplay.cpp) ---
    void createBg();
    // The gold panel and its label.
    void createItem();
    void createGunButton();
    // The bet button, the cost panel and the heads-up menu.
    void createButOther();
    // Places (and, for the widest figures, scales) the gold label so that it never covers the coin
    // icon of its panel; setGoldNum calls it whenever the figure changes.
    void fitGoldLabel();

    // --- bet multiplier and gold (PlayGold.cpp) ---
    void menuFanBeiCallback(engine::Object* sender);
    // Shows the cost of one shot on the cost panel, with a short pulse.
    void setPayGold(int value);
    // Shows the gold and stores it, with the gold still flying to the panel, in AppManager (which
    // saves it when the app goes to the background or exits).
    void setGoldNum(int value);
    // The gold of the rewards whose coins are still flying to the panel.
    int64_t goldInFlight() const;
    // goldNum with the gold in flight: what the player holds once every coin has landed.
    int32_t goldWithFlights() const;
    // The bet multiplier: the tag of beiSprite (1, 2, 5, 10, 20 or 50).
    int betMultiplier() const;

    // --- spawning (PlaySpawning.cpp) ---
    // Starts the spawn timers, the per-frame step, touch input and the music.
    void intoPlay(engine::Node* node);
    // One spawn tick (every 0.7 s).
    void makeEnemy(engine::Node* node);
    // One boss tick (every 28 s).
    void makeBoss(engine::Node* node);
    // End of a walk: the zombie leaves without reward.
    void makeEnemyOver(engine::Node* enemy);
    // Removes every live bullet and zombie at once (the rocket and coins in flight go on); each
    // paid bullet is given back whole: its gold, and its unit of stock to the gun that fired it.
    void removeAllEnemy();

    // --- shooting (PlayShooting.cpp) ---
    void onEvent_Gun(const Event& event, const EventResult* result);
    // An ordinary bullet of gun type `type` (0..4); true when it was fired.
    bool makeFire(int type, float angle);
    // The rocket toward (x, y) in field coordinates; true when it was fired.
    bool makeFireHuoJian(float angle, float x, float y);
    void makeFireOver(engine::Node* bullet);
    void makeFireHuoJianOver(engine::Node* rocket);
    // Turns a type-1 bullet after a hit (its next leg at its own gun's speed); true when it was
    // removed instead.
    bool rotateBullet(engine::Node* bullet);

    // --- hits and rewards (PlayHits.cpp) ---
    // The per-frame step: the hit test, then the gold display.
    void update(float dt) override;
    void bulletAndEnemy();
    // Impact spark at (x, y); for types 4 and 5 also the explosion that hurts the zombies in it, by
    // the rules the projectile's shot carries.
    void showBulletSpark(int type, float x, float y, const Bullet::Shot& rules);
    void onEvent_Enemy(const Event& event, const EventResult* result);
    // The coin flight and the floating number; `gold` reaches goldNum when the centre coin lands (or
    // when Play ends before it has).
    void showGoldAct(int gold, float x, float y);
    void playGoldSound(engine::Node* node);
    void showGoldActOver(engine::Node* coin);

    // --- touch input and pausing (PlayTouch.cpp) ---
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::InputEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::InputEvent* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs or removes the play field's own touch listener.
    virtual void setAliksTouchEnabled(bool enable);
    void createTouch();
    // Pauses or resumes `node` and all its descendants and sets or clears isPaused.
    void tunPauseLayer(engine::Node* node);
    void tunResumeLayer(engine::Node* node);

    // --- changing guns (PlayGuns.cpp) ---
    void menuGunCallback(engine::Object* sender);
    // Replaces the cannon with a new one of `type` and shows its shot cost.
    void setGun(int type);
    // Shows the buttons of guns 1 to 5 as available or greyed.
    void setGunAble(bool able);

    // --- the special features, each in its own file. Until a feature is built its operations are
    // minimal placeholders that keep the field playable; see each file. ---
    // Ultimate stomp (PlayDaZhao.cpp).
    void menuDaZhaoCallback(engine::Object* sender);
    void onShopEvent(const Event& event, const EventResult* result);
    void showFreeDaZhao(engine::Node* node);
    // The stomp itself, 1.901 s of unpaused time: inDaZhao from its start to its end, two feet, two
    // shakes of the layer, twelve dust clouds, then every zombie not already dying dies.
    void showDaZhao();
    void showDaZhaoStep1();
    void showSmoke(engine::Node* node);
    // One shake of the whole layer (action tag 776); a shake in progress ends where it stands.
    void shock();
    void shockCallback(engine::Node* node);
    void showDaZhaoStep2(engine::Node* node);
    void showDaZhaoOver(engine::Node* node);
    // Bonus mode (PlayCaiJin.cpp).
    void menuCaiJinCallback(engine::Object* sender);
    // Starts the mode (nothing while the field is paused): the field cleared, the overlay at z -1,
    // the mode buttons hidden; the gun in use is kept in savedGunType.
    void createCaiJinLayer();
    void onCaiJinEvent(const Event& event, const EventResult* result);
    void makeEnemyOfCaiJin(engine::Node* node);
    // Guard mode (PlayShouHu.cpp).
    void menuShouHuCallback(engine::Object* sender);
    // Starts the mode (nothing while the field is paused): gun 0 locked in, the other buttons
    // greyed, the field cleared, the lawn overlay at z -1, the mode buttons hidden.
    void createShouHuLayer();
    void onShouHuEvent(const Event& event, const EventResult* result);
    void eatFlower(engine::Node* node);
    // Pause dialog (PlayPause.cpp).
    void menuStopCallback(engine::Object* sender);
    // Opens the pause dialog (or nothing when a dialog is already open); the back key calls it.
    void createPauseLayer();
    void onPauseEvent(const Event& event, const EventResult* result);
    // Tip dialogs (PlayTips.cpp).
    void onTipsEvent(const Event& event, const EventResult* result);
    // Pauses the field and opens tip `id` over it; false (and the field left running) when the tip
    // cannot be made.
    bool createTips(int id);
    // Refilling the guns (PlayBuDan.cpp).
    static constexpr int kBuDanShots = 25;
    // What the refill of gun `type` costs: kBuDanShots x its cost per shot at x1 (0 for gun 0 and
    // unknown types).
    static int buDanPrice(int type);
    // Whether a tap on `button` offers its refill: a gun of 1..5 whose stock is 0 or below (a stored
    // negative stock), outside the modes. Buying sets the stock to kBuDanShots.
    bool offersBuDan(const GunButton* button) const;
    // Pauses the field and opens the refill offer of gun `type` at z 99; nothing while paused.
    void createBuDanKuang(int type);
    void onBuDanEvent(const Event& event, const EventResult* result);
    // Adds `shots` (> 0) to the stock of gun `type` (1..5), held within the int32 range: the
    // button pops and shows it, AppManager holds it (in memory). Anything else does nothing.
    void addBullets(int type, int shots);
    // Adds `amount` (> 0) gold to goldNum at once (held within the int32 range) and to AppManager.
    void grantGold(int amount);
    // Mode results (PlayJieSuan.cpp).
    // Pauses the field and opens the result dialog of mode `id` (1 bonus, 2 guard) at z 95 showing
    // `num` and `gold`; nothing while the field is paused.
    void createJieSuanLayer(int id, int num, int gold);
    void onJieSuanEvent(const Event& event, const EventResult* result);

    // --- the play field's state (names used by every gameplay feature) ---
    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* bgSprite = nullptr;
    Gun* gun = nullptr;
    CaiJinLayer* caiJinLayer = nullptr;
    ShouHuLayer* shouHuLayer = nullptr;
    engine::NumberLabel* goldNumLabel = nullptr;
    // The player's gold; the authoritative value during play.
    int32_t goldNum = 0;
    engine::MenuItem* caiJinButton = nullptr;
    engine::MenuItem* shouHuButton = nullptr;
    engine::MenuItem* fanBeiButton = nullptr;
    // Its tag is the bet multiplier.
    engine::Sprite* beiSprite = nullptr;
    engine::Sprite* payGoldBg = nullptr;
    engine::NumberLabel* payGoldLabel = nullptr;
    engine::RetainedArray<Enemy>* enemyArray = nullptr;
    // Ordinary bullets only (each the one child of its carrier node); never the rocket.
    engine::RetainedArray<Bullet>* bulletArray = nullptr;
    // In gun-type order 0..5.
    engine::RetainedArray<GunButton>* gunButtons = nullptr;
    int32_t enemyCount = 0;
    bool inCaiJin = false;
    bool inShouHu = false;
    // The confirmation dialog that is open, if any; moves of field touches are passed on to it.
    BuyKuang* openKuang = nullptr;
    bool inDaZhao = false;
    // A dialog is open over the field: field touches and the heads-up openers do nothing. (Hides the
    // engine's Node::isPaused() inside Play; the engine's own flag is read through a Node pointer.)
    bool isPaused = false;
    // The gun in use when a bonus or guard mode began; restored when it ends.
    int32_t savedGunType = 0;

    // Layout shared by the topics.
    static constexpr engine::Vec2 kGunPosition{400, 35};
    static constexpr int kZGun = 20;
    static constexpr int kZBullet = 19;
    static constexpr int kZCoin = 21;
    static constexpr int kZHud = 90;

public:
    // Use the create factories; public only so that they can allocate.
    Play() = default;

private:
    // Adds a new cannon of `type` at its place and wires its shots to onEvent_Gun.
    void addGun(int type);
    // Adds goldNum + delta, held within the int32 range.
    void addGold(int64_t delta);
    // Creates a zombie of `type`, adds it to the field and to enemyArray and counts it; null when
    // it cannot be made.
    Enemy* addEnemy(int type);
    // Sends a zombie across the field from side r1 on `lane` over `distance` points, in a time
    // between distance / maxSpeed and distance / minSpeed chosen by r3, then makeEnemyOver.
    void walkEnemy(Enemy* enemy, float side, int lane, float speed, int distance);
    // Guard mode: lowers a thief onto its claimed flower, lets it eat, and lifts it away.
    void lowerShouHuEnemy(Enemy* enemy, engine::Sprite* flower);
    // Guard-mode hooks (PlayShouHu.cpp): the flower a new thief claims this tick (null: no thief),
    // and giving a killed thief's flower back to the lawn.
    engine::Sprite* claimShouHuFlower();
    void returnShouHuFlower(engine::Sprite* flower);
    // Bonus-mode hook (PlayCaiJin.cpp): one more kill for the overlay's count.
    void countCaiJinKill();
    // The muzzle of the cannon in field coordinates.
    engine::Vec2 muzzlePoint() const;
    // Takes the cost of one shot (cost x multiplier) unless the bonus mode runs and sets `paid` to
    // what was taken; false (nothing taken) when the gold does not cover it.
    bool chargeShot(int64_t* paid);
    // Adds `carrier` at the muzzle turned by `angle` and puts `projectile` at its origin.
    void addCarrier(engine::Node* carrier, Bullet* projectile, float angle);
    void removeBullet(Bullet* bullet);
    // Gun button of gun `type`, or null.
    GunButton* findGunButton(int type) const;
    // Sets the stock of gun `type` to `shots`: its button (which pops when it grows and shows no
    // minus) and AppManager's copy (in memory).
    void setBulletStock(int type, int32_t shots);
    // Hurts `enemy` with the shot's power and marks it hit by that shot, whose multiplier pays its
    // kill. The zombie may leave the field meanwhile.
    void hurtEnemy(Enemy* enemy, const Bullet::Shot& rules);
    // The gold of the kill of `enemy`.
    int reward(const Enemy& enemy) const;
    // Tests one bullet against the zombies by the rules it carries; true when the bullet was used
    // up (and removed).
    bool hitTestBullet(Bullet* bullet);
    // Hurts every zombie whose foot point lies in the bottom `areaFraction` of the spark's box.
    void explode(engine::Sprite* spark, float areaFraction, const Bullet::Shot& rules);
    // Moves and lifts: fire when not paused, the cooldown passes and the point is above the line.
    void fireOnDrag(engine::Touch* touch);
    // Opens `dialog` (a confirmation made while the field is paused) at z 99 as openKuang, reporting
    // to `onEvent`; a null dialog resumes the field instead (PlayDaZhao.cpp).
    void showBuyKuang(BuyKuang* dialog, void (Play::*onEvent)(const Event&, const EventResult*));

    // The gold of the centre coins still flying.
    int64_t goldInFlight_ = 0;
    // Stomps started and not yet ended; inDaZhao holds while any runs.
    int runningStomps_ = 0;
};
