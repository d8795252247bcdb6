// stepAction: steps an action, the common leaf actions (move by, tint, frame animation) through a
// direct call chosen by their tag instead of the virtual table. Their step() is final, so the call
// is the one the virtual table would make; a frame steps a few of them per node. The action manager,
// a floor below, reaches it through stepActionDirect() (engine/core/Action.h).
#pragma once

#include "engine/2d/Animate.h"
#include "engine/2d/IntervalActions.h"

namespace engine {

inline float stepAction(Action* action, float dt) {
    switch (action->leaf_) {
    case Action::Leaf::MoveBy:
        return static_cast<MoveBy*>(action)->MoveBy::step(dt);
    case Action::Leaf::TintTo:
        return static_cast<TintTo*>(action)->TintTo::step(dt);
    case Action::Leaf::Animate:
        return static_cast<Animate*>(action)->Animate::step(dt);
    case Action::Leaf::None:
        break;
    }
    return action->step(dt);
}

} // namespace engine
