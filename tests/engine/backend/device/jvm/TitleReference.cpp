// The software renderer's pictures of the title screen, for the device's Java test to compare the
// GL surface with: the headless game over the asset pack, stepped to the title, drawn offscreen by
// the SDL back end at each size asked for.
//
// Usage: gs_device_title_reference ASSETS FRAMES WIDTHxHEIGHT=OUT.png ...
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ASSETS FRAMES WIDTHxHEIGHT=OUT.png ...\n", argv[0]);
        return 2;
    }
    engine::HeadlessHost::Options options;
    options.assetRoot = argv[1];
    options.pixels = true;
    engine::HeadlessHost host(options);
    engine::setAppStartup(&engine_app_startup); // links the game's hook in
    if (!host.launch()) {
        std::fprintf(stderr, "the game did not launch\n");
        return 1;
    }
    host.step(std::atoi(argv[2]));
    engine::RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    for (int i = 3; i < argc; ++i) {
        const std::string spec = argv[i];
        int width = 0;
        int height = 0;
        char path[4096] = {};
        if (std::sscanf(spec.c_str(), "%dx%d=%4095s", &width, &height, path) != 3 || width <= 0 ||
            height <= 0) {
            std::fprintf(stderr, "not WIDTHxHEIGHT=OUT.png: %s\n", spec.c_str());
            return 2;
        }
        std::string error;
        auto renderer = engine::SdlRenderer::createOffscreen(width, height, &error);
        if (!renderer) {
            std::fprintf(stderr, "no offscreen renderer: %s\n", error.c_str());
            return 1;
        }
        renderer->render(queue);
        if (!renderer->savePng(path, &error)) {
            std::fprintf(stderr, "%s: %s\n", path, error.c_str());
            return 1;
        }
    }
    return 0;
}
