// The guard mode: thieves come down onto the flowers of a lawn and the player shoots them before
// they eat; gun 0 only, 10 gold a kill.
//
// Not built yet. The guard button, the spawn tick and the death handling already call these; until
// the mode lands they do nothing, so `inShouHu` never becomes true and no thief comes. Built already:
// the thief's descent, wait and rise onto the flower these hooks hand out (PlaySpawning.cpp), 10
// gold a kill (PlayHits.cpp) and the locked gun buttons (PlayGuns.cpp).
#include "game/play/Play.h"

// The guard button: will start the mode unless the field is paused.
void Play::menuShouHuCallback(engine::Object* /*sender*/) {}

// The overlay's report (type 1: its countdown ran out): will add 200 gold per free flower and open
// the mode's result.
void Play::onShouHuEvent(const Event& /*event*/, const EventResult* /*result*/) {}

// A thief that waited 3 s on its flower: will take the flower off the lawn and lift it away.
void Play::eatFlower(engine::Node* /*node*/) {}

// At a spawn tick of the mode: will draw a free flower from the overlay (one draw), then skip the
// tick when a second draw is below 0.45, else claim the flower and return it. Null: no thief.
engine::Sprite* Play::claimShouHuFlower() {
    return nullptr;
}

// A thief killed before it ate: will give its flower back to the free flowers.
void Play::returnShouHuFlower(engine::Sprite* /*flower*/) {}
