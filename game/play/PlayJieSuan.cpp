// The result dialog that ends a bonus or guard mode.
//
// Not built yet: nothing opens it until the modes land.
#include "game/play/Play.h"

// The dialog's OK (type 1): will remove it, resume the field, take the mode's overlay away, clear
// both mode flags, show both mode buttons, remove every zombie and bullet and restore savedGunType.
void Play::onJieSuanEvent(const Event& /*event*/, const EventResult* /*result*/) {}
