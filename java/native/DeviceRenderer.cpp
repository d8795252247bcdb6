#include "java/native/DeviceRenderer.h"

namespace native {

std::unique_ptr<engine::SurfaceRenderer> makeDeviceRenderer() {
    return nullptr;
}

} // namespace native
