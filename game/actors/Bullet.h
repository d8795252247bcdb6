// Bullet: a projectile of the cannon (an ordinary bullet or the rocket) that carries the rules of
// its shot. What a projectile does when it lands or hits (its damage, whether it hurts on contact,
// pierces or bounces, the speed of a bounce leg) and what a kill by it is worth (the bet multiplier
// it was paid at) are fixed when it is fired: changing the gun or the bet while it flies changes
// nothing for it. The node tag still holds the gun type that fired it (the spark follows it).
//
// The play layer makes it in its shot code, puts it in a carrier node and, for ordinary bullets,
// keeps it in bulletArray. `paid` is the gold taken for it (0 for a free shot): a removal without a
// flight's end gives it back, with the unit of stock that a paid shot of guns 1..5 took.
#pragma once

#include "engine/2d/Sprite.h"

#include <cstdint>

class Gun;

class Bullet : public engine::Sprite {
public:
    // The rules of one shot, copied from the cannon that fired it.
    struct Shot {
        int32_t gunType = 0;
        int32_t power = 0;
        bool isHurtOnContact = true;
        bool isPierce = false;
        // Points per second, for the legs of a bounce.
        int32_t bulletSpeed = 0;
        // The bet multiplier of the moment of firing.
        int32_t multiplier = 1;
        // Gold taken for the shot.
        int64_t paid = 0;
    };

    // The rules of a shot of `gun` at `multiplier`, nothing paid yet.
    static Shot shotOf(const Gun& gun, int32_t multiplier);

    // A projectile showing the named frame; without the frame it shows nothing but still flies and
    // hits. Null only when it cannot be allocated.
    static Bullet* createWithSpriteFrameName(const char* frame, const Shot& shot);

    Shot shot;

public:
    // Use the create factory; public only so that it can allocate.
    Bullet() = default;
};
