// CrowdedField: the busiest play field the game makes, for the worst-case frame benchmark and the
// test that a crowd keeps the field's books straight. On a running Play: up to 100 zombies walking
// (the spawning code's own zombies, moved onto the field), 50 bullets of the piercing gun in flight
// and, as they hit, sparks, deaths and coins flying to the gold panel.
//
// Header-only so that the benchmark program (which has no test support library) can share it.
#pragma once

#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "game/actors/Enemy.h"
#include "game/app/PreloadList.h"
#include "game/play/Play.h"

#include <cstdlib>

namespace crowded_field {

constexpr size_t kZombies = 100;
constexpr size_t kBullets = 50;
// The piercing gun: a bullet is tested against every zombie on its way, frame after frame.
constexpr int kGun = 2;
// What the field starts with: far more than any run spends.
constexpr int32_t kGold = 100'000'000;

// The sprite sheets, as the root layer preloads them.
inline void loadSheets() {
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        engine::SpriteFrameCache::instance().addSpriteFrames(sheet.plist, sheet.texture);
    }
}

// A new Play in a new running scene, stepped until play has started, its own timers stopped (the
// crowd is topped up by hand) and the piercing gun selected. The host must be fresh.
inline Play* makeField(engine::HeadlessHost& host) {
    loadSheets();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runScene(scene);
    Play* play = Play::createTun();
    if (play == nullptr) {
        return nullptr;
    }
    scene->addChild(play);
    for (int i = 0; i < 30 && !play->aliksTouchEnabled; ++i) {
        host.step();
    }
    play->stopAllActions();
    play->setGun(kGun);
    play->goldNum = kGold;
    return play;
}

// Fills the field up to `zombies` zombies (new ones put somewhere across the field, still walking)
// and `bullets` bullets fired in a fan of directions; returns the number of shots fired.
inline int topUp(Play* play, size_t zombies = kZombies, size_t bullets = kBullets) {
    while (play->enemyArray->count() < zombies) {
        const size_t before = play->enemyArray->count();
        play->makeEnemy(play);
        if (play->enemyArray->count() == before) {
            break; // the spawning limit
        }
        Enemy* enemy = play->enemyArray->at(before);
        enemy->setPositionX(50.0f +
                            700.0f * static_cast<float>(engine::Random::instance().next()) * 0x1p-31f);
    }
    static int fan = 0;
    int shots = 0;
    while (play->bulletArray->count() < bullets) {
        fan = (fan + 37) % 121;
        if (!play->makeFire(kGun, static_cast<float>(fan - 60))) {
            break;
        }
        ++shots;
    }
    return shots;
}

} // namespace crowded_field
