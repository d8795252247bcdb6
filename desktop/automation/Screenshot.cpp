/*
 * Draws the current scene into a PNG file and reports trouble as text, with an empty string for
 * success. The path is checked first, then one of two routes runs: the given OpenGL ES renderer
 * fills a pixel buffer that is written out, or the director's render queue goes through a
 * temporary software renderer that saves its own canvas.
 */
#include "desktop/automation/Screenshot.h"

#include "desktop/automation/GlesPictures.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/View.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

std::string Screenshot::save(const std::string& path, GlesPictures* gles) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    // A path that does not exist yet passes, so a new file can be made; an existing folder or
    // device is refused before anything is drawn.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "cannot write a screenshot to " + path + ": not a regular file";
    }
    if (gles != nullptr) {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        std::string error;
        if (!gles->draw(rgba, width, height, error)) {
            return "cannot draw a screenshot: " + error;
        }
        if (!engine::SdlRenderer::writeCanvasPng(path, rgba, width, height, &error)) {
            return error;
        }
        return {};
    }
    engine::Director& director = engine::Director::instance();
    const engine::View* view = director.getView();
    // Without a view there is no design size to ask for, so the canvas falls back to 800 by 480.
    const engine::Size design = view != nullptr ? view->getDesignSize() : engine::Size(800, 480);
    // Offscreen at the design size, whatever the window's: a screenshot shows the canvas, and the
    // software path needs no display.
    std::string error;
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(
        static_cast<int>(design.width), static_cast<int>(design.height), &error);
    if (!renderer) {
        return "screenshots are not available: " + error;
    }
    renderer->setDesignSize(design);
    engine::RenderQueue queue;
    director.buildRenderQueue(queue);
    renderer->render(queue);
    if (!renderer->savePng(path, &error)) {
        // The renderer's own message wins; the general one keeps a failure from returning an empty
        // string, which callers read as success.
        return error.empty() ? "cannot write a screenshot to " + path : error;
    }
    return {};
}
