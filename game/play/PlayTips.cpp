// Tip dialogs over the play field (tip 1 introduces the ultimate button with a free stomp).
//
// Not built yet: nothing opens a tip until the stomp and the tip dialog land.
#include "game/play/Play.h"

// The tip's report: will remove it, resume the field and, for tip 1, start the free stomp.
void Play::onTipsEvent(const Event& /*event*/, const EventResult* /*result*/) {}
