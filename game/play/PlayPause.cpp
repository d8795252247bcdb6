// The pause dialog, opened by the pause button and by the back key (the root layer calls
// createPauseLayer).
//
// Not built yet: until the dialog lands these do nothing, so the pause button and the back key
// leave the field running. The dialog will pause the field (tunPauseLayer), and its home button
// will make Play send event type 1 to its listener, the root layer, which then ends Play.
#include "game/play/Play.h"

void Play::menuStopCallback(engine::Object* /*sender*/) {
    createPauseLayer();
}

// Will open the dialog at z 95 unless a dialog is already open (isPaused).
void Play::createPauseLayer() {}

// The dialog's report: will remove it, resume the field and, for home (type 1), report type 1.
void Play::onPauseEvent(const Event& /*event*/, const EventResult* /*result*/) {}
