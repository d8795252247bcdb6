/*
 * Builds a touch whose three locations start equal, so its first delta is zero.
 */
#include "engine/core/Touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    return createAutoreleased<Touch>(id, location);
}

} // namespace engine
