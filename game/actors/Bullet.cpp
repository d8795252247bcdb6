/*
 * Copies a gun's settings into a shot and builds the flying sprite that carries it. The factory
 * takes its own copy, so a caller can fill in the gold paid between the two calls.
 */
#include "game/actors/Bullet.h"

#include "engine/Engine.h"
#include "game/actors/Gun.h"

#include <new>

Bullet::Shot Bullet::shotOf(const Gun& gun, int32_t multiplier) {
    Shot shot;
    shot.gunType = gun.type;
    shot.power = gun.power;
    shot.isHurtOnContact = gun.isHurtOnContact;
    shot.isPierce = gun.isPierce;
    shot.bulletSpeed = gun.bulletSpeed;
    shot.multiplier = multiplier;
    return shot;
}

Bullet* Bullet::createWithSpriteFrameName(const char* frame, const Shot& shot) {
    auto* bullet = new (std::nothrow) Bullet();
    if (bullet == nullptr) {
        return nullptr;
    }
    engine::SpriteFrame* picture =
        frame != nullptr ? engine::SpriteFrameCache::instance().getSpriteFrame(frame) : nullptr;
    // A missing picture falls back to a bare sprite, so the shot still gets its projectile.
    const bool made = picture != nullptr ? bullet->initWithSpriteFrame(picture) : bullet->init();
    if (!made) {
        delete bullet;
        return nullptr;
    }
    bullet->shot = shot;
    bullet->setTag(shot.gunType);
    bullet->autorelease();
    return bullet;
}
