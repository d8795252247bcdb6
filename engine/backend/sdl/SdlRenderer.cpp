#include "engine/backend/sdl/SdlRenderer.h"

#include "engine/2d/RenderQueue.h"
#include "engine/2d/Texture.h"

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

// An upright rectangle on the screen whose picture is turned a quarter: the texture's u runs along
// the screen's y. Rotated sheet frames shown upright, and pictures turned by a multiple of 90 degrees.
bool turnedUpright(const RenderQuad& quad) {
    const RenderVertex& o = quad.vertices[0];
    const RenderVertex& right = quad.vertices[1];
    const RenderVertex& up = quad.vertices[2];
    const bool firstEdgeAcross = right.y == o.y && up.x == o.x;
    const bool firstEdgeAlong = right.x == o.x && up.y == o.y;
    if (!firstEdgeAcross && !firstEdgeAlong) {
        return false;
    }
    // The edge that runs along the screen's x must change u.
    return firstEdgeAcross ? right.u == o.u : up.u == o.u;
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
        texture->releaseBackendHandle();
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
        if (texture->getBackendVersion() == texture->getPixelVersion()) {
            return static_cast<SDL_Texture*>(held);
        }
        texture->releaseBackendHandle(); // stale: made from older pixels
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
    uploadBuffer_.resize(size_t(width) * size_t(height));
    toStraightArgb(pixels, uploadBuffer_.size(), uploadBuffer_.data());
    SDL_UpdateTexture(copy, nullptr, uploadBuffer_.data(), width * 4);
    uploaded_[copy] = texture;
    texture->setBackendHandle(this, copy, texture->getPixelVersion(), releaseUpload);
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
        // Textured quads all go to SDL_RenderGeometry: the software renderer blits the simple ones
        // (an upright rectangle in white) on its own, and an explicit SDL_RenderCopy between tinted
        // triangles of the same texture costs more (measured), as the texture's blit set-up changes.
        if (quad.simple && texture == nullptr) {
            flushGeometry();
            const SDL_FPoint low = toPixels(bottomLeft);
            const SDL_FPoint high = toPixels(topRight);
            const SDL_FRect rectangle{low.x, high.y, high.x - low.x, low.y - high.y};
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
        const int base = int(vertices_.size());
        for (const RenderVertex& v : quad.vertices) {
            vertices_.push_back(SDL_Vertex{toPixels(v), sdlColor(v.color), SDL_FPoint{v.u, v.v}});
        }
        if (software_ && texture != nullptr && turnedUpright(quad)) {
            // SDL's software renderer turns two triangles that make an upright rectangle into a blit,
            // and that blit loses a quarter turn between the picture and the screen (a rotated sheet
            // frame shown upright comes out mirrored). Four triangles about the centre are drawn
            // as triangles.
            SDL_Vertex centre = vertices_[size_t(base)];
            centre.position.x =
                (vertices_[size_t(base)].position.x + vertices_[size_t(base) + 3].position.x) * 0.5f;
            centre.position.y =
                (vertices_[size_t(base)].position.y + vertices_[size_t(base) + 3].position.y) * 0.5f;
            centre.tex_coord.x = (quad.vertices[0].u + quad.vertices[3].u) * 0.5f;
            centre.tex_coord.y = (quad.vertices[0].v + quad.vertices[3].v) * 0.5f;
            vertices_.push_back(centre);
            for (const int corner : {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4}) {
                indices_.push_back(base + corner);
            }
            continue;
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
    if (!readPixels(rgba, width, height, error)) {
        return false;
    }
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
