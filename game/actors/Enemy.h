// Enemy: one zombie on the play field, an animated sprite with a type, hit points, a walking speed
// range and a gold value. The play layer makes it (createEnemy), adds it to the field, sets its
// anchor, position, walk and listener, and tests bullets against its content box (the picture of its
// current frame). The zombie owns its looks: the walk cycle, the shadow, the thief's rope, the red hit
// flash with its hit mark, and the death animation.
//
// It reports two moments through its EventSender, with itself (an Enemy*, as void*) as sender:
//   type 0, killed: at the start of runDie(); the handler must not destroy the zombie;
//   type 1, finished: at the end of the death animation, or straight after the killed event for the
//           types without one (14..18). The handler may remove and destroy the zombie: nothing of it
//           is touched after this event.
// The zombie never removes itself. Its shadow, rope and hit mark are its children (owned by the
// scene graph); `flower` is a plain reference to a node the guard-mode overlay owns.
// Main thread only; all timing comes from actions on the zombie, so pausing it freezes it.
#pragma once

#include "engine/2d/Sprite.h"
#include "game/actors/Bullet.h"
#include "game/events/EventSender.h"

#include <cstdint>

class Enemy : public engine::Sprite, public EventSender {
public:
    // Event types sent to the listener.
    static constexpr int32_t kEventKilled = 0;
    static constexpr int32_t kEventFinished = 1;
    static constexpr int kTypeCount = 19;

    // A zombie of `type` (0..18), dressed: first frame, type data, walk cycle, shadow, rope. Null for
    // a type outside 0..18 or when the type's first frame is not in the sprite-frame cache.
    static Enemy* createEnemy(int type);
    // A zombie showing the named frame with the initial member values; null when the frame is
    // missing from the sprite-frame cache.
    static Enemy* createWithSpriteFrameName(const char* name);

    ~Enemy() override;

    // Applies the type table row of `type`; a type outside 0..18 keeps the initial values.
    void initData();
    // Starts the endless walk cycle.
    void runFramesAct();
    // Adds the shadow (types 0..13).
    void createShadow();
    // Adds the rope from which the guard-mode thief hangs (type 18).
    void createShengZi();

    // Takes damage: at 0 hit points or below the zombie dies (runDie), otherwise it reacts
    // (zhongDan). The caller decides whether the zombie may be hurt (isDying, isZhongDan).
    void hurt(int damage);
    // The hit reaction: red flash for 0.4 s (isZhongDan meanwhile) and, except for the thief, a hit
    // mark for 0.6 s.
    void zhongDan();
    void zhongDanCallback(engine::Node* node);
    // Stops every action of the zombie; a hit reaction in progress ends with them (its colour back
    // to white, isZhongDan cleared), so a zombie stopped mid-reaction is neither left red nor left
    // out of the hit tests.
    void stopActions();
    // Stops the zombie where it stands and reports it killed; then plays the 2.25 s death and reports
    // it finished, or for types 14..18 reports it finished at once. May destroy the zombie (through
    // the finished event): the caller must not touch it afterwards.
    void runDie();
    void runDieCallback(engine::Node* node);

    int32_t type = 0;
    // A hit reaction is running; the play layer's bullets and explosions skip the zombie meanwhile.
    bool isZhongDan = false;
    // runDie() has started; the play layer skips the zombie in every hit test.
    bool isDying = false;
    int32_t hp = 0;
    // Walking speed bounds, points per second.
    int32_t minSpeed = 0;
    int32_t maxSpeed = 0;
    // Gold before the bet multiplier.
    int32_t value = 100;
    // Guard mode: the flower this thief is taking (not owned); set and read by the play layer.
    engine::Sprite* flower = nullptr;
    // The rules of the shot that hurt it last, set by the play layer as each hit is dealt
    // (`isHitByShot` from the first): a kill by a hit is paid by the shot that made it.
    Bullet::Shot hitBy;
    bool isHitByShot = false;

public:
    // Use the create factories; public only so that they can allocate.
    Enemy() = default;
};
