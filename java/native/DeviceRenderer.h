// DeviceRenderer: the renderer that the device host draws a phone's GL surface with.
#pragma once

#include "engine/backend/device/SurfaceRenderer.h"

#include <memory>

namespace native {

// The OpenGL ES 2.0 renderer, for the GL context that the host's surfaceCreated finds current.
std::unique_ptr<engine::SurfaceRenderer> makeDeviceRenderer();

} // namespace native
