// DeviceRenderer: the renderer that the device host draws a phone's GL surface with.
#pragma once

#include "engine/backend/device/SurfaceRenderer.h"

#include <memory>

namespace native {

// A renderer for the GL context that is current on the calling thread; null when the library has no
// GPU renderer (the game then runs without drawing).
std::unique_ptr<engine::SurfaceRenderer> makeDeviceRenderer();

} // namespace native
