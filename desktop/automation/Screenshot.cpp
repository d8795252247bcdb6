#include "desktop/automation/Screenshot.h"

#include "desktop/automation/GlesPictures.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/View.h"

#include <filesystem>
#include <memory>
#include <png.h>
#include <system_error>
#include <vector>

namespace {

// The canvas is opaque: written as 8-bit RGB.
std::string writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) == 0) {
        const std::string reason = image.message[0] != '\0' ? image.message : "write failed";
        png_image_free(&image);
        return "cannot write " + path + ": " + reason;
    }
    return {};
}

} // namespace

std::string Screenshot::save(const std::string& path, GlesPictures* gles) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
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
        return writePng(path, rgba, width, height);
    }
    engine::Director& director = engine::Director::instance();
    const engine::View* view = director.getView();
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
        return error.empty() ? "cannot write a screenshot to " + path : error;
    }
    return {};
}
