/*
 * Gives the inline leaf dispatch an ordinary function that lower layers can link to.
 */
#include "engine/2d/ActionStep.h"

namespace engine {

float stepActionDirect(Action* action, float dt) {
    return stepAction(action, dt);
}

} // namespace engine
