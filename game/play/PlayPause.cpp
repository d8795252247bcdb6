// The pause dialog, opened by the pause button and by the back key (the root layer calls
// createPauseLayer). While it is open the whole field is frozen, a running mode's countdown and a
// running stomp included; it continues where it stopped when the dialog closes.
#include "engine/Engine.h"
#include "game/dialogs/PauseLayer.h"
#include "game/play/Play.h"

namespace {
constexpr int kPauseDialogZ = 95;
constexpr int32_t kHomeType = 1;
constexpr int32_t kCloseType = 2;
constexpr int32_t kLeavePlayType = 1;
} // namespace

void Play::menuStopCallback(engine::Object* /*sender*/) {
    createPauseLayer();
}

void Play::createPauseLayer() {
    // One dialog at a time: an open dialog (this one included) has paused the field.
    if (isPaused) {
        return;
    }
    tunPauseLayer(this);
    PauseLayer* dialog = PauseLayer::createWithID();
    if (dialog == nullptr) {
        tunResumeLayer(this);
        return;
    }
    addChild(dialog, kPauseDialogZ);
    dialog->setListener(this, &Play::onPauseEvent);
}

void Play::onPauseEvent(const Event& event, const EventResult* /*result*/) {
    if (auto* dialog = static_cast<PauseLayer*>(event.sender)) {
        dialog->removeFromParent(true);
    }
    switch (event.type) {
    case kCloseType:
        tunResumeLayer(this);
        break;
    case kHomeType:
        tunResumeLayer(this);
        // The root layer removes this layer in its handler: nothing of ours is touched afterwards.
        sendEvent(this, getTag(), kLeavePlayType);
        break;
    default:
        break;
    }
}
