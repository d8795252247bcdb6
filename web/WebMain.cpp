// The game in a web page: the entry points that the page's script (web/page.js) calls, on the one
// WebHost. The page calls gs_web_start once its files are ready, then gs_web_frame from
// requestAnimationFrame and the input functions from the canvas's and the document's events.
#include "engine/backend/web/WebHost.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Startup.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/play/Play.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <memory>
#include <string>

// clang-format off
EM_JS(void, gs_page_log, (const char* line), {
    console.log(UTF8ToString(line));
});
// clang-format on

namespace {

std::unique_ptr<engine::WebHost> gHost;

// The game's root layer: the running scene's first child, when it is one. It knows the top-level
// layer it shows: the title, play, or neither (the logo before the title).
const ManagerScene* rootLayer() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<const ManagerScene*>(scene->getChildren().front());
}

std::string stateJson() {
    const ManagerScene* root = rootLayer();
    const Play* play = root != nullptr ? root->playLayer : nullptr;
    const char* screen = play != nullptr                                  ? "play"
                         : root != nullptr && root->startLayer != nullptr ? "title"
                                                                          : "logo";
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"screen\":\"%s\",\"gold\":%d,\"bet\":%d,\"fieldPaused\":%s,\"paused\":%s,"
                  "\"drawCalls\":%d,\"quads\":%d}",
                  screen, int(AppManager::sharedInstance()->gold),
                  play != nullptr ? play->betMultiplier() : 0,
                  play != nullptr && play->isPaused ? "true" : "false",
                  gHost->getDevice().isPaused() ? "true" : "false", gHost->getDrawCalls(), gHost->getQuads());
    return text;
}

} // namespace

extern "C" {

// 0: started; 1: no WebGL; 2: the game did not start; 3: started already.
EMSCRIPTEN_KEEPALIVE int gs_web_start(int width, int height, unsigned seed) {
    if (gHost != nullptr) {
        return 3;
    }
    // Developers' lines go to the console's plain log: they are not the page's errors.
    engine::setLogSink([](const std::string&, const std::string& line) { gs_page_log(line.c_str()); });
    engine::setAppStartup(&engine_app_startup); // the game's hook, linked in by this reference
    engine::WebHost::Options options;
    options.seed = seed;
    gHost = std::make_unique<engine::WebHost>(options);
    switch (gHost->start(width, height)) {
    case engine::WebHost::StartResult::Started:
        return 0;
    case engine::WebHost::StartResult::NoWebGL:
        gHost.reset();
        return 1;
    case engine::WebHost::StartResult::NoGame:
        gHost.reset();
        return 2;
    }
    return 2;
}

EMSCRIPTEN_KEEPALIVE void gs_web_resize(int width, int height) {
    if (gHost != nullptr) {
        gHost->resize(width, height);
    }
}

// 1 while the game runs, 0 once it has ended (the player left it).
EMSCRIPTEN_KEEPALIVE int gs_web_frame(double milliseconds) {
    return gHost != nullptr && gHost->frame(milliseconds) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void gs_web_pointer(int kind, int id, float x, float y) {
    if (gHost != nullptr && kind >= 0 && kind <= 3) {
        gHost->pointer(static_cast<engine::WebHost::PointerKind>(kind), id, x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void gs_web_back_key() {
    if (gHost != nullptr) {
        gHost->backKey();
    }
}

EMSCRIPTEN_KEEPALIVE void gs_web_visible(int visible) {
    if (gHost != nullptr) {
        gHost->setVisible(visible != 0);
    }
}

// What the page's status and its tests read, as one JSON object: the screen shown, the gold held,
// the bet, whether the field or the whole game is paused, the last frame's draw calls and quads.
// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gs_web_state() {
    static std::string state;
    state = gHost != nullptr ? stateJson() : std::string("null");
    return state.c_str();
}

} // extern "C"
