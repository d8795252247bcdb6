#include "engine/backend/web/WebHost.h"

#include "engine/backend/device/GlesSurfaceRenderer.h"
#include "engine/backend/web/WebAudioPlayer.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <iterator>

// clang-format off
EM_JS(void, gs_page_persist, (), {
    if (window.gardenPage) window.gardenPage.persist();
});
// clang-format on

namespace engine {

WebHost::WebHost(Options options) : options_(std::move(options)) {}

WebHost::~WebHost() {
    device_.reset();
    if (context_ != 0) {
        emscripten_webgl_destroy_context(context_);
    }
}

WebHost::StartResult WebHost::start(int width, int height) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // An opaque canvas like a phone's surface: the game draws every pixel of it.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.preserveDrawingBuffer = false;
    // A software GL (no GPU, or one the browser does not trust) is still a GL to draw on.
    attributes.failIfMajorPerformanceCaveat = false;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attributes);
    if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        context_ = 0;
        return StartResult::NoWebGL;
    }
    emscripten_set_webglcontextlost_callback(options_.canvas.c_str(), this, false,
                                             reinterpret_cast<em_webgl_context_callback>(&onContextLost));
    emscripten_set_webglcontextrestored_callback(
        options_.canvas.c_str(), this, false,
        reinterpret_cast<em_webgl_context_callback>(&onContextRestored));

    DeviceHost::Options device;
    device.assetRoot = options_.assetRoot;
    device.dataDir = options_.dataDir;
    device.seed = options_.seed;
    device.audio = std::make_unique<WebAudioPlayer>();
    auto renderer = std::make_unique<GlesSurfaceRenderer>();
    renderer_ = renderer.get();
    device.renderer = std::move(renderer);
    device_ = std::make_unique<DeviceHost>(std::move(device));
    if (!device_->launch()) {
        return StartResult::NoGame;
    }
    device_->surfaceCreated();
    device_->surfaceChanged(width, height);
    // Opening the store may have repaired it: keep that too.
    persistSaves(true);
    return StartResult::Started;
}

void WebHost::resize(int width, int height) {
    if (device_ != nullptr) {
        device_->surfaceChanged(width, height);
    }
}

bool WebHost::frame(double milliseconds) {
    if (device_ == nullptr || Director::instance().hasEnded()) {
        return false;
    }
    if (!(milliseconds >= 0 && milliseconds < 9.0e12)) {
        return true; // not a time a page's clock gives
    }
    device_->drawFrame(int64_t(milliseconds * 1.0e6));
    persistSaves(false);
    return !Director::instance().hasEnded();
}

void WebHost::pointer(PointerKind kind, int id, float x, float y) {
    // The device host's motion actions for each kind, in PointerKind's order. Every event carries its
    // one pointer; other fingers keep their last positions.
    static constexpr int kActions[] = {DeviceHost::kActionPointerDown, DeviceHost::kActionMove,
                                       DeviceHost::kActionPointerUp, DeviceHost::kActionCancel};
    const auto index = size_t(kind);
    if (device_ == nullptr || index >= std::size(kActions)) {
        return;
    }
    const DeviceHost::Pointer pointers[1] = {{id, x, y}};
    device_->touch(kActions[index], 0, pointers);
}

void WebHost::backKey() {
    if (device_ != nullptr) {
        device_->backKey();
    }
}

void WebHost::setVisible(bool visible) {
    if (device_ == nullptr) {
        return;
    }
    if (visible) {
        device_->resume();
    } else {
        device_->pause();
        // The page may be closed for good after this: whatever the game saved goes out now.
        persistSaves(true);
    }
}

int WebHost::getDrawCalls() const {
    return renderer_ != nullptr ? renderer_->getRenderer().getFrameStats().drawCalls : 0;
}

int WebHost::getQuads() const {
    return renderer_ != nullptr ? renderer_->getRenderer().getFrameStats().quads : 0;
}

void WebHost::persistSaves(bool always) {
    // A new store is in the folder after each save, ready to be copied into IndexedDB.
    const uint64_t saves = SettingsStore::instance().getSaveCount();
    if (always || saves != persistedSaves_) {
        persistedSaves_ = saves;
        gs_page_persist();
    }
}

void WebHost::contextLost() {
    if (device_ != nullptr && renderer_ != nullptr) {
        logDebug("web", "the WebGL context was lost: nothing is drawn until it is restored");
        // The renderer forgets the context's objects and draws nothing until a new one is made.
        renderer_->surfaceLost();
    }
}

void WebHost::contextRestored() {
    if (device_ == nullptr || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    logDebug("web", "the WebGL context was restored: drawing again");
    device_->surfaceCreated();
}

int WebHost::onContextLost(int, const void*, void* userData) {
    static_cast<WebHost*>(userData)->contextLost();
    return EM_TRUE; // the event's default prevented: the browser may give the context back
}

int WebHost::onContextRestored(int, const void*, void* userData) {
    static_cast<WebHost*>(userData)->contextRestored();
    return EM_TRUE;
}

} // namespace engine
