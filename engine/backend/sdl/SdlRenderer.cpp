#include "engine/backend/sdl/SdlRenderer.h"

#include "engine/2d/Texture.h"
#include "engine/core/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <png.h>

namespace engine {

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Color sdlColor(Color4 c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// Premultiplied RGBA bytes to straight ARGB8888 words.
void toStraightArgb(const uint8_t* rgba, size_t count, uint32_t* out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        const uint32_t a = p[3];
        if (a == 255) {
            out[i] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            continue;
        }
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        auto straight = [a](uint32_t c) {
            return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
        };
        out[i] = (a << 24) | (straight(p[0]) << 16) | (straight(p[1]) << 8) | straight(p[2]);
    }
}

// A textured quad that covers an upright rectangle on the screen and shows a texture region in one
// of the eight ways a picture can lie in it (upright, mirrored, turned by quarters): copied as that
// region, with texel edges rounded to whole texels, instead of as two triangles.
struct AxisCopy {
    SDL_Rect source;
    SDL_FRect destination; // before the turn, about its centre
    double angle = 0;      // degrees, clockwise on the screen
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

bool axisCopy(const RenderQuad& quad, const SDL_FPoint (&p)[4], int textureWidth, int textureHeight,
              AxisCopy& out) {
    const RenderVertex* v = quad.vertices;
    if (!(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color)) {
        return false;
    }
    if (!coversUprightRectangle(p)) {
        return false;
    }
    // The corner at the screen's top left, its neighbour to the right and its neighbour below.
    int topLeft = 0;
    for (int i = 1; i < 4; ++i) {
        if (p[i].x + p[i].y < p[topLeft].x + p[topLeft].y) {
            topLeft = i;
        }
    }
    const int neighbourA = topLeft ^ 1;
    const int neighbourB = topLeft ^ 2;
    const bool aIsRight =
        std::fabs(p[neighbourA].x - p[topLeft].x) > std::fabs(p[neighbourA].y - p[topLeft].y);
    const int right = aIsRight ? neighbourA : neighbourB;
    const int below = aIsRight ? neighbourB : neighbourA;
    const float width = p[right].x - p[topLeft].x;
    const float height = p[below].y - p[topLeft].y;
    if (!(width > 0) || !(height > 0)) {
        return false;
    }

    const float w = float(textureWidth);
    const float h = float(textureHeight);
    const float du = (v[right].u - v[topLeft].u) * w;
    const float dv = (v[right].v - v[topLeft].v) * h;
    const float eu = (v[below].u - v[topLeft].u) * w;
    const float ev = (v[below].v - v[topLeft].v) * h;
    // Transposed: the texture's v runs along the screen's x.
    const bool transposed = std::fabs(dv) > std::fabs(du);
    if (transposed ? (!nearlyEqual(du, 0) || !nearlyEqual(ev, 0))
                   : (!nearlyEqual(dv, 0) || !nearlyEqual(eu, 0))) {
        return false; // skewed or stretched across: not a plain copy
    }
    const int sx = (transposed ? dv : du) > 0 ? 1 : -1;
    const int sy = (transposed ? eu : ev) > 0 ? 1 : -1;

    const float uMin = std::min({v[0].u, v[1].u, v[2].u, v[3].u}) * w;
    const float uMax = std::max({v[0].u, v[1].u, v[2].u, v[3].u}) * w;
    const float vMin = std::min({v[0].v, v[1].v, v[2].v, v[3].v}) * h;
    const float vMax = std::max({v[0].v, v[1].v, v[2].v, v[3].v}) * h;
    const int x0 = int(std::lround(uMin));
    const int x1 = int(std::lround(uMax));
    const int y0 = int(std::lround(vMin));
    const int y1 = int(std::lround(vMax));
    if (x1 <= x0 || y1 <= y0 || x0 < 0 || y0 < 0 || x1 > textureWidth || y1 > textureHeight) {
        return false;
    }
    out.source = SDL_Rect{x0, y0, x1 - x0, y1 - y0};

    // SDL flips the region horizontally (if asked), puts it in the destination and turns it clockwise
    // about the centre. Upright, texture u runs right and v down; each turn by a quarter moves u to
    // where v was and v to where -u was.
    if (!transposed) {
        out.angle = sy > 0 ? 0 : 180;
        out.flip = (sy > 0 ? sx < 0 : sx > 0) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    } else {
        out.angle = sx < 0 ? 90 : 270;
        out.flip = (sx < 0 ? sy < 0 : sy > 0) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    }
    // On whole pixels (RenderQueue.h): SDL would cut the position and the size apart.
    const float left = snapPixelEdge(p[topLeft].x);
    const float top = snapPixelEdge(p[topLeft].y);
    const float snappedWidth = snapPixelEdge(p[topLeft].x + width) - left;
    const float snappedHeight = snapPixelEdge(p[topLeft].y + height) - top;
    const float centreX = left + snappedWidth * 0.5f;
    const float centreY = top + snappedHeight * 0.5f;
    const float copyWidth = transposed ? snappedHeight : snappedWidth;
    const float copyHeight = transposed ? snappedWidth : snappedHeight;
    out.destination =
        SDL_FRect{centreX - copyWidth * 0.5f, centreY - copyHeight * 0.5f, copyWidth, copyHeight};
    return true;
}

void drawCopy(SDL_Renderer* target, SDL_Texture* texture, SDL_BlendMode blend, Color4 color,
              const AxisCopy& copy) {
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (copy.angle == 0 && copy.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(target, texture, &copy.source, &copy.destination);
    } else {
        SDL_RenderCopyExF(target, texture, &copy.source, &copy.destination, copy.angle, nullptr, copy.flip);
    }
    // Triangles take their colour from their vertices alone.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target) : SdlRenderer(target, nullptr) {}

SdlRenderer::SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface)
    : target_(target), ownedSurface_(ownedSurface) {
    SDL_RendererInfo info{};
    software_ = target_ != nullptr && SDL_GetRendererInfo(target_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        fail(error, "offscreen canvas size must be positive");
        return nullptr;
    }
    // ARGB8888 matches the textures, which keeps SDL's software blits on their direct paths.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        fail(error, std::string("offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        fail(error, std::string("software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::~SdlRenderer() {
    // Each release comes back through releaseUpload, which forgets the entry.
    std::vector<Texture*> holders;
    holders.reserve(uploaded_.size());
    for (const auto& entry : uploaded_) {
        holders.push_back(entry.second);
    }
    for (Texture* texture : holders) {
        texture->releaseBackendHandle(this);
    }
    if (ownedSurface_ != nullptr) {
        SDL_DestroyRenderer(target_);
        SDL_FreeSurface(ownedSurface_);
    }
}

void SdlRenderer::releaseUpload(void* owner, void* handle) {
    auto* self = static_cast<SdlRenderer*>(owner);
    auto* texture = static_cast<SDL_Texture*>(handle);
    self->uploaded_.erase(texture);
    SDL_DestroyTexture(texture);
}

SDL_Texture* SdlRenderer::textureFor(Texture* texture) {
    void* held = texture->getBackendHandle(this);
    if (held != nullptr) {
        if (texture->getBackendVersion(this) == texture->getPixelVersion()) {
            return static_cast<SDL_Texture*>(held);
        }
        texture->releaseBackendHandle(this); // stale: made from older pixels
    }
    const uint8_t* pixels = texture->getPixels(); // may decode now (headless textures)
    if (pixels == nullptr) {
        return nullptr;
    }
    const int width = texture->getWidth();
    const int height = texture->getHeight();
    SDL_Texture* copy =
        SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (copy == nullptr) {
        return nullptr;
    }
    // Nearest in software keeps the blits fast and screenshots exact; filtered on a GPU.
    SDL_SetTextureScaleMode(copy, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The conversion buffer lives for this upload only: it is as large as the picture.
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    toStraightArgb(pixels, argb.size(), argb.data());
    SDL_UpdateTexture(copy, nullptr, argb.data(), width * 4);
    uploaded_[copy] = texture;
    texture->setBackendHandle(this, copy, texture->getPixelVersion(), releaseUpload);
    // A window's renderer keeps its copy for as long as the window lives (on the GPU, or in SDL's
    // software renderer): the texture's own pixels go, as the texture's re-upload rule says, so that
    // each picture is held once. An offscreen renderer lives for one screenshot: the texture keeps
    // its pixels for the next one.
    if (ownedSurface_ == nullptr) {
        texture->discardPixels();
    }
    return copy;
}

void SdlRenderer::flushGeometry() {
    if (!indices_.empty()) {
        if (runTexture_ != nullptr) {
            SDL_SetTextureBlendMode(runTexture_, runBlend_);
        } else {
            SDL_SetRenderDrawBlendMode(target_, runBlend_);
        }
        SDL_RenderGeometry(target_, runTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::render(const RenderQueue& queue) {
    if (target_ == nullptr) {
        return;
    }
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(target_, &outWidth, &outHeight);
    if (outWidth <= 0 || outHeight <= 0 || designSize_.width <= 0 || designSize_.height <= 0) {
        return;
    }
    scaleX_ = float(outWidth) / designSize_.width;
    scaleY_ = float(outHeight) / designSize_.height;
    const float designHeight = designSize_.height;
    auto toPixels = [&](const RenderVertex& v) {
        return SDL_FPoint{v.x * scaleX_, (designHeight - v.y) * scaleY_};
    };

    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(target_);

    runTexture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    for (const RenderQuad& quad : queue.getQuads()) {
        SDL_Texture* texture = nullptr;
        if (quad.texture != nullptr) {
            texture = textureFor(quad.texture);
            if (texture == nullptr) {
                continue;
            }
        }
        const SDL_BlendMode blend = sdlBlend(quad.blend);
        const RenderVertex& bottomLeft = quad.vertices[0];
        const RenderVertex& topRight = quad.vertices[3];
        // Solid upright quads are filled as rectangles; textured quads go to SDL_RenderGeometry in
        // runs, except that the software renderer copies those that cover an upright rectangle (below).
        if (quad.simple && texture == nullptr) {
            flushGeometry();
            const SDL_FPoint low = toPixels(bottomLeft);
            const SDL_FPoint high = toPixels(topRight);
            // On whole pixels (RenderQueue.h).
            const float left = snapPixelEdge(low.x);
            const float top = snapPixelEdge(high.y);
            const SDL_FRect rectangle{left, top, snapPixelEdge(high.x) - left, snapPixelEdge(low.y) - top};
            const Color4 c = bottomLeft.color;
            SDL_SetRenderDrawBlendMode(target_, blend);
            SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(target_, &rectangle);
            continue;
        }
        if (texture != runTexture_ || blend != runBlend_) {
            flushGeometry();
            runTexture_ = texture;
            runBlend_ = blend;
        }
        const SDL_FPoint corners[4] = {toPixels(quad.vertices[0]), toPixels(quad.vertices[1]),
                                       toPixels(quad.vertices[2]), toPixels(quad.vertices[3])};
        if (software_ && texture != nullptr) {
            // SDL's software renderer turns two triangles that make an upright rectangle into a blit
            // whose source edges are truncated (u = 110 / 178 becomes texel 109), and draws other
            // triangles losing an edge row and column. A rectangle on the screen is copied with
            // exact texel edges and the turn or mirror it shows.
            AxisCopy copy;
            if (axisCopy(quad, corners, quad.texture->getWidth(), quad.texture->getHeight(), copy)) {
                flushGeometry();
                drawCopy(target_, texture, blend, quad.vertices[0].color, copy);
                continue;
            }
        }
        const int base = int(vertices_.size());
        for (int i = 0; i < 4; ++i) {
            const RenderVertex& v = quad.vertices[i];
            vertices_.push_back(SDL_Vertex{corners[i], sdlColor(v.color), SDL_FPoint{v.u, v.v}});
        }
        // Corners: bottom left, bottom right, top left, top right.
        for (const int corner : {0, 1, 2, 2, 1, 3}) {
            indices_.push_back(base + corner);
        }
    }
    flushGeometry();
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error) const {
    if (target_ == nullptr || SDL_GetRendererOutputSize(target_, &width, &height) != 0 || width <= 0 ||
        height <= 0) {
        return fail(error, "no canvas to read");
    }
    rgba.resize(size_t(width) * size_t(height) * 4);
    if (SDL_RenderReadPixels(target_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        rgba.clear();
        return fail(error, std::string("reading the canvas: ") + SDL_GetError());
    }
    return true;
}

bool SdlRenderer::savePng(const std::string& path, std::string* error) const {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    return readPixels(rgba, width, height, error) && writeCanvasPng(path, rgba, width, height, error);
}

bool SdlRenderer::writeCanvasPng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                                 int height, std::string* error) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
        std::copy(&rgba[i * 4], &rgba[i * 4] + 3, &rgb[i * 3]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) == 0) {
        const std::string reason = image.message[0] != '\0' ? image.message : "write failed";
        png_image_free(&image);
        return fail(error, "cannot write " + path + ": " + reason);
    }
    return true;
}

} // namespace engine
