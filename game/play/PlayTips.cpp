// Tip dialogs over the play field. Tip 1 introduces the ultimate button and grants a free stomp;
// the field stays paused under a tip until its one button is pressed.
#include "engine/Engine.h"
#include "game/dialogs/Tips.h"
#include "game/play/Play.h"

namespace {

constexpr int kZTips = 90;
constexpr int32_t kGoonType = 0;
constexpr int32_t kDaZhaoTip = 1;

} // namespace

bool Play::createTips(int id) {
    // Made before the field is paused: a tip that cannot be made must not leave the field frozen.
    Tips* tip = Tips::createWithID(id);
    if (tip == nullptr) {
        return false;
    }
    tunPauseLayer(this);
    addChild(tip, kZTips);
    tip->setListener(this, &Play::onTipsEvent);
    return true;
}

void Play::onTipsEvent(const Event& event, const EventResult* /*result*/) {
    auto* tip = static_cast<Tips*>(event.sender);
    const int32_t tipId = tip != nullptr ? tip->tipId : 0;
    if (tip != nullptr) {
        tip->removeFromParent(true);
    }
    tunResumeLayer(this);
    if (event.type != kGoonType) {
        return;
    }
    if (tipId == kDaZhaoTip) {
        showDaZhao(); // free: no gold is taken
    }
}
