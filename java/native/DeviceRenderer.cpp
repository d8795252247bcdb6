/*
 * Allocates a new GlesSurfaceRenderer on each call and passes its ownership to the caller as the
 * base type.
 */
#include "java/native/DeviceRenderer.h"

#include "engine/backend/device/GlesSurfaceRenderer.h"

namespace native {

std::unique_ptr<engine::SurfaceRenderer> makeDeviceRenderer() {
    return std::make_unique<engine::GlesSurfaceRenderer>();
}

} // namespace native
