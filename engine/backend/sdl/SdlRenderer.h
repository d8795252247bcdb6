// SdlRenderer: draws the engine's render queue with an SDL_Renderer, onto a window or offscreen.
//
// The 800 x 480 design canvas (origin bottom left, y up) is stretched over the target's output, x
// and y independently. Textures are copied to SDL textures on first use (ARGB8888, alpha turned back
// from premultiplied to straight, so that SDL's own blend modes, which every SDL renderer supports,
// blend them correctly) and kept in each texture's back-end slot; a texture that dies frees its copy,
// and this renderer frees the copies it still holds when it goes. A window's renderer then lets the
// texture's decoded pixels go (Texture::discardPixels: a texture read from a file decodes it again if
// ever asked), so that each picture is held once; an offscreen one, which lives for a screenshot,
// leaves them. A texture whose pixels cannot be had draws nothing.
//
// Textured quads go to SDL_RenderGeometry in runs that share a texture and blend mode. On SDL's
// software renderer a textured quad that covers an upright rectangle on the screen (an upright,
// mirrored or quarter-turned sprite, a rotated sheet frame) is copied instead, with its source
// rounded to whole texels and its mirror and turn given to the copy: that path shows every texel
// where it belongs, which SDL's triangles and its blits from float coordinates do not. Upright solid
// quads are filled as rectangles.
//
// Offscreen: an ARGB8888 software surface drawn by SDL's software renderer; it needs no display and
// no SDL_Init, for headless screenshots. Any target can be read back and saved as a PNG.
//
// Main thread only. The target SDL_Renderer of a window renderer must outlive this object.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class SdlRenderer : public Renderer {
public:
    // Draws onto `target`, not owned.
    explicit SdlRenderer(SDL_Renderer* target);
    // An offscreen canvas of width x height pixels; null (and `error` set) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The design size the queue's points refer to; 800 x 480 unless told otherwise.
    void setDesignSize(Size size) { designSize_ = size; }
    Size getDesignSize() const { return designSize_; }
    // What the canvas shows under everything; opaque black by default.
    void setClearColor(Color4 color) { clearColor_ = color; }

    // Clears the target and draws the queue. The caller presents a window's renderer.
    void render(const RenderQueue& queue) override;

    // The target's pixels, straight RGBA8, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error = nullptr) const;
    // readPixels() written to `path` as an 8-bit RGB PNG (the canvas is opaque).
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    // Straight RGBA8 pixels of an opaque canvas, top row first, written to `path` as an 8-bit RGB PNG
    // (alpha dropped): the one writer of screenshots, whichever renderer drew them.
    static bool writeCanvasPng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                               int height, std::string* error = nullptr);

    SDL_Renderer* getTarget() const { return target_; }
    bool isSoftware() const { return software_; }
    // SDL textures currently held (for tests of the texture lifecycle).
    size_t getUploadedCount() const { return uploaded_.size(); }

private:
    SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface);

    SDL_Texture* textureFor(Texture* texture);
    static void releaseUpload(void* owner, void* handle);
    void flushGeometry();

    SDL_Renderer* target_ = nullptr;
    SDL_Surface* ownedSurface_ = nullptr;
    bool software_ = false;
    Size designSize_{800, 480};
    Color4 clearColor_{0, 0, 0, 255};
    std::unordered_map<SDL_Texture*, Texture*> uploaded_;

    // The run of quads being gathered for one SDL_RenderGeometry call, and the mapping of this frame.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* runTexture_ = nullptr;
    SDL_BlendMode runBlend_ = SDL_BLENDMODE_BLEND;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

} // namespace engine
