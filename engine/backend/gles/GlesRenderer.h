// GlesRenderer: draws the engine's render queue with OpenGL ES 2.0, on whatever context is current
// (a phone's GL surface, a desktop window's ES context, an offscreen pbuffer). It knows nothing of how
// the context was made: no EGL, no window system here; the host makes the context and tells the
// renderer what happened to it.
//
// What a host calls, all on the one thread that owns the context:
//   contextCreated()       a new context is current (the first one, or one that replaced a lost one):
//                          every GPU object is made again; textures are uploaded again on their next
//                          draw. The objects of an earlier context are forgotten, never deleted (they
//                          died with it, and their names may mean other objects now).
//   contextLost()          the context went away without the renderer (no GL call is made).
//   releaseGpuObjects()    the context is still current and about to be destroyed on purpose:
//                          deletes every GPU object the renderer made.
//   setSurfaceSize(w, h)   the surface's size in pixels; the design canvas is fitted to it as the
//                          engine's fit policy says (exact fit: stretched over the whole surface).
//   render(queue)          draws one frame (the host swaps buffers).
//   setFailureHandler(f)   f(kind, cause) hears of every failure, once each: a shader that does not
//                          compile or link, a texture that cannot be allocated, a GL error.
// Destroy the renderer while its context is current, or after contextLost() or releaseGpuObjects().
//
// Drawing: one program for textured, tinted quads with opacity (textures are premultiplied, the
// quads' colours straight: the vertex colour is premultiplied in the vertex shader) and one for
// solid colour quads; normal blending is (1, 1 - source alpha), additive (1, 1). Consecutive quads
// of one blend and program go in one draw call while they use at most four textures (bound to four
// texture units; each vertex names the unit its quad samples), from one streamed vertex buffer and a
// static index buffer: no GL call per quad and, once the buffers have grown to the scene, no
// allocation per frame. A play field whose zombies, shadows and coins alternate between a few sheets
// thus takes a few draw calls instead of one per change of texture. Textures are uploaded as they are kept
// (premultiplied RGBA8) with linear filtering and clamp-to-edge, at any size up to the GPU's limit, without
// mipmaps.
//
// Textures: each texture's GPU copy lives in its back-end slot and dies with it. After upload, a
// texture that can decode its file again drops its decoded pixels (see Texture::discardPixels): a
// new context decodes and uploads it again on its next draw.
//
// A failure is never drawn as garbage: without its programs the renderer clears the surface and
// draws nothing; a texture that cannot be uploaded draws nothing; a GL error after a frame is
// reported. The renderer keeps drawing what it can; the host decides whether to fall back.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RenderQueue;
class Texture;

class GlesRenderer : public Renderer {
public:
    enum class FailureKind { Shader, Allocation, GlError };
    using FailureHandler = std::function<void(FailureKind kind, const std::string& cause)>;

    // Faults that tests inject to reach the failure paths through real GL calls.
    enum class Fault {
        None,
        ShaderCompile,     // the fragment shader's source is broken
        TextureAllocation, // texture uploads ask for an impossible size
        GlError,           // an invalid call after the frame's drawing
    };

    // What the last render() sent to the GPU.
    struct FrameStats {
        int drawCalls = 0;
        int quads = 0;
    };

    GlesRenderer();
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    bool contextCreated();
    void contextLost();
    void releaseGpuObjects();
    bool hasContext() const { return hasContext_; }

    void setSurfaceSize(int width, int height);
    int getSurfaceWidth() const { return surfaceWidth_; }
    int getSurfaceHeight() const { return surfaceHeight_; }
    // The design size the queue's points refer to; 800 x 480 unless told otherwise.
    void setDesignSize(Size size) { designSize_ = size; }
    Size getDesignSize() const { return designSize_; }
    // What the surface shows under everything; opaque black by default.
    void setClearColor(Color4 color) { clearColor_ = color; }

    void render(const RenderQueue& queue) override;
    // Uploads the texture now (at preload) instead of on its first draw; false when it cannot be.
    bool preload(Texture* texture);

    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }
    // The first failure's cause; empty while nothing failed.
    const std::string& getFirstFailure() const { return firstFailure_; }
    // True while the programs are missing (a shader failed): nothing is drawn.
    bool isBroken() const { return broken_; }
    void injectFault(Fault fault) { fault_ = fault; }

    FrameStats getFrameStats() const { return stats_; }
    // GPU textures currently held.
    size_t getTextureCount() const;
    // The surface's pixels, straight RGBA8, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error = nullptr) const;

private:
    struct GpuTexture;
    // Textures one draw call may sample (bound to as many texture units; ES 2.0 promises 8). Each
    // one lengthens the fragment shader's chain, which a GPU without real branches (Mesa's llvmpipe)
    // pays at every pixel: four measured faster there than eight, and keep the busy play field at
    // about 43 draw calls for 460 quads.
    static constexpr int kMaxBatchTextures = 4;
    // What one vertex sends: position in design points, texture coordinates, straight colour, and
    // which of its batch's textures it samples.
    struct GpuVertex {
        float x, y, u, v;
        Color4 color;
        float slot;
    };
    // A run of consecutive quads drawn by one call: of one blend, and either solid colour or
    // textured from up to kMaxBatchTextures textures.
    struct Batch {
        size_t first = 0;
        size_t count = 0;
        bool textured = false;
        uint8_t blend = 0;
        int textureCount = 0;
        uint32_t textures[kMaxBatchTextures] = {};
    };

    bool makePrograms();
    bool makeBuffers();
    void forgetGpuObjects();
    GpuTexture* textureFor(Texture* texture);
    bool upload(GpuTexture& record, Texture& texture);
    static void releaseTexture(void* owner, void* handle);
    void drawBatches();
    void fail(FailureKind kind, const std::string& cause);
    void checkGlError(const char* where);

    bool hasContext_ = false;
    bool broken_ = false;
    uint32_t generation_ = 0;
    int surfaceWidth_ = 800;
    int surfaceHeight_ = 480;
    int maxTextureSize_ = 0;
    Size designSize_{800, 480};
    Color4 clearColor_{0, 0, 0, 255};

    uint32_t texturedProgram_ = 0;
    uint32_t colourProgram_ = 0;
    int texturedTransform_ = -1;
    int colourTransform_ = -1;
    int texturedSamplers_ = -1;
    // Texture units a batch may use: the GPU's, at most kMaxBatchTextures.
    int batchTextures_ = 1;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    size_t vertexBufferBytes_ = 0;

    // Every texture record this renderer made, for shutdown and counting.
    std::vector<std::unique_ptr<GpuTexture>> textures_;

    // The frame's vertices and runs, kept between frames so that a steady scene allocates nothing.
    std::vector<GpuVertex> vertices_;
    std::vector<Batch> batches_;
    FrameStats stats_;

    FailureHandler failureHandler_;
    std::string firstFailure_;
    bool reportedGlError_ = false;
    Fault fault_ = Fault::None;
};

} // namespace engine
