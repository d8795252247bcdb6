// The ultimate stomp: the ultimate button's offer (a confirmation for 1000 gold) and the free stomp
// offered once, 15 s into play.
//
// Not built yet. These are the places the display and the play timers already call; until the stomp
// lands they do nothing, so the ultimate button is inert and the 15 s offer never opens. While a
// stomp runs, `inDaZhao` makes kills worth their value without the bet multiplier (PlayHits.cpp).
#include "game/play/Play.h"

// The ultimate button: will open the stomp confirmation (content 7) unless a dialog is open or a
// stomp runs.
void Play::menuDaZhaoCallback(engine::Object* /*sender*/) {}

// The stomp confirmation's report: will close it, resume the field and, on OK with enough gold,
// take 1000 gold and stomp.
void Play::onShopEvent(const Event& /*event*/, const EventResult* /*result*/) {}

// 15 s after intoPlay: will offer the free stomp once per player (tip 1).
void Play::showFreeDaZhao(engine::Node* /*node*/) {}
