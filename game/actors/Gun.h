// Gun: the player's cannon at the bottom centre of the play field. A plain node holding the leaf
// animation and the gun picture `gunSp` (both children, owned by the scene graph). It turns the
// picture toward each tap, kicks it back, and reports the shot to its owner; the play layer then
// charges the gold and flies the bullet using this gun's fields. One gun type per object: changing
// guns makes a new Gun.
//
// Shot event (sent by fire(), to the listener set with setListener):
//   type 0; sender this Gun (a Gun*, as void*); senderTag its node tag; value the turn in degrees
//   truncated toward zero (positive to the right);
//   data: for gun type 5 only, a point newly allocated as `new float[2]{x, y}` (the tapped point,
//   field coordinates). The handler owns it and frees it once, after reading it: either
//   `delete[] static_cast<float*>(event.data)` or, simpler, `Gun::takeShotPoint(event)`, which hands
//   it over in a unique_ptr. The point is only allocated when a listener is set, so an unwired gun
//   leaks nothing. Null for every other gun type.
//
// Rate of fire: satisfiedFire() reads the platform's wall clock (engine::WallClock), in milliseconds,
// the one wall-clock reading of the game. Main thread only.
#pragma once

#include "engine/core/Node.h"
#include "game/events/EventSender.h"

#include <cstdint>
#include <memory>

namespace engine {
class Sprite;
}

class Gun : public engine::Node, public EventSender {
public:
    static constexpr int32_t kEventShot = 0;
    static constexpr int kTypeCount = 6;
    // The gun type whose shot event carries the tapped point.
    static constexpr int kRocketType = 5;

    // A gun of `type`: the defaults, then the type's table row, the leaves and the picture. A type
    // outside 0..5 keeps the defaults and has no picture. Null only when the node cannot be made.
    static Gun* createGun(int type);
    // A gun with the default values (no type applied, no children).
    static Gun* create();
    // Gold per shot of gun `type` before the bet multiplier (the `cost` its cannon gets); 0 for a
    // type outside 0..5.
    static int32_t costOf(int type);

    ~Gun() override;

    // Applies the table row of `type`; a type outside 0..5 changes nothing.
    void initData();
    // Adds the endless leaf animation at the node's origin.
    void createLeaf();
    // Makes and places `gunSp` for `type` (null for a type outside 0..5 or a missing frame).
    void createGunSp();
    // One muzzle flash on the gun picture; nothing without a picture.
    void showSpark();
    // Whether at least `fireInterval` ms have passed since the last accepted shot; when true it has
    // already recorded now as the shot time.
    bool satisfiedFire();
    // Turns toward (x, y) in field coordinates, recoils and sends the shot event. False, doing
    // nothing, when y lies exactly at the pivot height or the gun has no picture.
    bool fire(float x, float y);

    // The field height of the gun's pivot, h x -0.1 + 50 for a picture of content height h (50
    // without a picture). fire() aims from it and refuses a tap exactly at it.
    float pivotHeight() const;
    // Takes over the point of a shot event ({x, y}; null when the event carries none). Call it once
    // per event, in the handler.
    static std::unique_ptr<float[]> takeShotPoint(const IEventListener::Event& event);

    int32_t type = 0;
    // The gun picture; it turns and recoils. Not owned (a child).
    engine::Sprite* gunSp = nullptr;
    // A bullet of this gun keeps flying after it hits a zombie.
    bool isPierce = false;
    // A bullet of this gun damages the zombie it touches; when false only its explosion does.
    bool isHurtOnContact = true;
    // Points per second.
    int32_t bulletSpeed = 200;
    // Minimum time between two accepted shots, milliseconds.
    float fireInterval = 0.2f;
    // Wall-clock time of the last accepted shot, milliseconds.
    int64_t lastFireTime = 0;
    // Damage of one hit.
    int32_t power = 1;
    // Gold per shot before the bet multiplier.
    int32_t cost = 1;

public:
    // Use the create factories; public only so that they can allocate.
    Gun() = default;
};
