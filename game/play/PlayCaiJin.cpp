// The bonus mode: a timed frenzy with free shots and bonus zombies worth 50 gold each.
//
// Not built yet. The bonus button and the spawn tick already call these; until the mode lands they
// do nothing, so `inCaiJin` never becomes true. What the rest of the field does while it is true is
// built already: free shots without stock (PlayShooting.cpp), 50 gold a kill (PlayHits.cpp), the
// bonus kinds at every spawn tick and no bosses (PlaySpawning.cpp).
#include "game/play/Play.h"

// The bonus button: will start the mode unless the field is paused.
void Play::menuCaiJinCallback(engine::Object* /*sender*/) {}

// The overlay's report (type 1: its countdown ran out): will open the mode's result.
void Play::onCaiJinEvent(const Event& /*event*/, const EventResult* /*result*/) {}

// Called twice at each spawn tick of the mode: will add one bonus zombie (types 14..17) walking
// across a lane, while `inCaiJin` is set.
void Play::makeEnemyOfCaiJin(engine::Node* /*node*/) {}

// A kill during the mode: will add 1 to the overlay's killCount (caiJinLayer is set when called).
void Play::countCaiJinKill() {}
