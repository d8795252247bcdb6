// GlesRenderer: draws the engine's render queue with OpenGL ES 2.0, on whatever context is current
// (a phone's GL surface, a desktop window's ES context, an offscreen pbuffer). It knows nothing of how
// the context was made: no EGL, no window system here; the host makes the context and tells the
// renderer what happened to it.
//
// What a host calls, all on the one thread that owns the context:
//   contextCreated()       a new context is current (the first one, or one that replaced a lost one):
//                          every GPU object is made again; the pages are packed again and every
//                          texture uploaded again over the next frames. The objects of an earlier
//                          context are forgotten, never deleted (they died with it, and their names
//                          may mean other objects now).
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
// quads' colours straight: the vertex colour is premultiplied in the vertex shader) sampling one
// texture; solid colour quads sample a white texel. Normal blending is (1, 1 - source alpha), additive
// (1, 1); a quad that hides what lies under it (an opaque picture or colour at full opacity, normal
// blend) is drawn with blending off, which lets a tiling GPU drop the pixels it covers, and the last
// such quad that covers the whole surface makes the renderer skip every quad queued before it.
// Consecutive quads of one texture and blend go in one draw call, from one streamed vertex buffer and
// a static index buffer: no GL call per quad and, once the buffers have grown to the scene, no
// allocation per frame.
//
// Texture pages: pictures and sheets are packed into a few square GPU textures (2048 texels a side,
// or the GPU's limit when it is less), each picture with a border of its own edge texels repeated,
// so that linear filtering at its edge sees what clamp-to-edge would and never a neighbour. A frame
// then binds one texture per page it touches. A picture too large for a page (with its border) keeps
// a texture of its own. Pages hold premultiplied RGBA8 with linear filtering and clamp-to-edge,
// without mipmaps (any size is legal on ES 2.0 and WebGL 1 that way). A page whose pictures have all
// died is packed again from empty.
//
// Uploads: every texture of the texture cache gets its place on a page in the first frame after it was
// added, in the order the cache took them, and its pixels in that frame too as long as the frame has
// uploaded less than 4 MiB of them (the game spreads its loading over frames, so the uploads are
// spread too); the rest follow in the next frames, and whatever a frame draws goes up at once. A
// texture outside the cache goes up on its first draw. After upload, a texture that can decode its
// file again drops its decoded pixels (see Texture::discardPixels): a new context packs the pages
// again in the same order and uploads the textures again over its first frames, decoding the files
// once more.
//
// GL state: the renderer assumes that nobody else changes the context's state and keeps what it has
// set; a call that would change nothing is not made. glGetError is called where a GPU object is made
// and, with error checks on (the default in a debug build), after each frame.
//
// A failure is never drawn as garbage: without its programs the renderer clears the surface and
// draws nothing; a texture that cannot be uploaded draws nothing; a GL error seen is reported. The
// renderer keeps drawing what it can; the host decides whether to fall back.
#pragma once

#include "engine/backend/gles/PagePacker.h"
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

    // What the last render() sent to the GPU. GL calls, binds and bytes uploaded between two frames
    // (a preload, a readPixels) count in the next frame. Pixels are surface pixels covered by the
    // quads drawn, whether blending was on for them or off.
    struct FrameStats {
        int drawCalls = 0;
        int quads = 0;
        int glCalls = 0;
        int textureBinds = 0;
        long long bytesUploaded = 0;
        long long blendedPixels = 0;
        long long opaquePixels = 0;
        // Quads not drawn because a full-surface opaque quad came after them.
        int hiddenQuads = 0;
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

    // The pixel counts are worked out here, from the frame's vertices, on the first call after a
    // frame: a frame whose stats nobody asks for pays nothing for them.
    FrameStats getFrameStats() const;
    // Bytes of texels sent to the GPU since the renderer was made, in every context.
    long long getBytesUploadedTotal() const { return bytesUploadedTotal_; }
    // GPU textures currently held: pages and pictures with a texture of their own.
    size_t getTextureCount() const;
    size_t getPageCount() const { return pages_.size(); }
    int getPageSide() const { return pageSide_; }
    // glGetError after every frame (a debug build's default) or only where objects are made.
    void setErrorChecks(bool on) { errorChecks_ = on; }
    // Forgets what the renderer believes the context's state to be, for a host that has changed it:
    // the next frame sets everything it needs.
    void invalidateState() { state_ = GlState(); }
    // The surface's pixels, straight RGBA8, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error = nullptr) const;

private:
    struct GpuTexture;
    // What one vertex sends: position in design points, texture coordinates in its texture (a page or
    // its own), straight colour.
    struct GpuVertex {
        float x, y, u, v;
        Color4 color;
    };
    enum class Mode : uint8_t { Opaque, Normal, Additive };
    // A run of consecutive quads drawn by one call: one texture, one blend.
    struct Batch {
        size_t first = 0;
        size_t count = 0;
        uint32_t texture = 0;
        Mode mode = Mode::Normal;
    };
    struct Page {
        uint32_t name = 0;
        PagePacker packer;
        int pictures = 0;
        // Texture coordinates of the page's white texel's centre, for solid colour quads.
        float whiteU = 0, whiteV = 0;
    };
    // The context's state as the renderer last set it; a negative or zero value is unknown.
    struct GlState {
        int viewportWidth = -1, viewportHeight = -1;
        bool clearKnown = false;
        Color4 clear;
        uint32_t texture = 0;
        int blending = -1;      // GL_BLEND on (1), off (0)
        int blendFunction = -1; // Mode::Normal or Mode::Additive
        size_t chunk = SIZE_MAX;
        bool transformKnown = false;
        float transform[4] = {};
        bool bound = false; // program, buffers and attribute arrays
    };

    // Counts the GL call it makes.
    template <class F, class... Args> auto gl(F function, Args... args) {
        ++glCalls_;
        return function(args...);
    }

    bool makeProgram();
    bool makeBuffers();
    void forgetGpuObjects();
    // The texture's record, made on first use; null without memory.
    GpuTexture* recordFor(Texture* texture);
    // The record with its pixels on the GPU (uploaded now if need be); null when they cannot be.
    GpuTexture* textureFor(Texture* texture);
    // Keeps a place on a page for the texture, without its pixels.
    void keepPlace(GpuTexture& record, const Texture& texture);
    bool upload(GpuTexture& record, Texture& texture);
    bool placeOnPage(GpuTexture& record, int width, int height);
    // A new texture, bound, with linear filtering and clamp-to-edge.
    uint32_t makeTexture();
    int makePage();
    const Page* pageForSolid(int preferred);
    void uploadCacheTextures();
    void bindTexture(uint32_t name);
    static void releaseTexture(void* owner, void* handle);
    size_t firstShownQuad(const RenderQueue& queue, float scaleX, float scaleY);
    void drawBatches();
    void fail(FailureKind kind, const std::string& cause);
    void checkGlError(const char* where);

    bool hasContext_ = false;
    bool broken_ = false;
    uint32_t generation_ = 0;
    int surfaceWidth_ = 800;
    int surfaceHeight_ = 480;
    int maxTextureSize_ = 0;
    int pageSide_ = 0;
    Size designSize_{800, 480};
    Color4 clearColor_{0, 0, 0, 255};
#ifdef NDEBUG
    bool errorChecks_ = false;
#else
    bool errorChecks_ = true;
#endif

    uint32_t program_ = 0;
    int transformUniform_ = -1;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    size_t vertexBufferBytes_ = 0;
    GlState state_;

    // Every texture record this renderer made, for shutdown and counting.
    std::vector<std::unique_ptr<GpuTexture>> textures_;
    std::vector<Page> pages_;
    // How far into the texture cache's list of added textures this context has uploaded.
    uint32_t cacheEpoch_ = 0;
    size_t cacheSeen_ = 0;
    // Of those, how many have their pixels up (the rest have their places).
    size_t cacheUploaded_ = 0;
    // A picture with its border, on its way to a page.
    std::vector<uint8_t> bordered_;

    // The frame's vertices and runs, kept between frames so that a steady scene allocates nothing.
    std::vector<GpuVertex> vertices_;
    std::vector<Batch> batches_;
    mutable FrameStats stats_;
    // The drawn frame's scale (design points to pixels) and surface, for counting its pixels.
    float frameScaleX_ = 0, frameScaleY_ = 0;
    float frameWidth_ = 0, frameHeight_ = 0;
    // False from a frame that drew quads until its pixels are counted into stats_.
    mutable bool pixelsCounted_ = true;
    // Counted since the last frame's stats were taken.
    int glCalls_ = 0;
    int textureBinds_ = 0;
    long long bytesUploaded_ = 0;
    long long bytesUploadedTotal_ = 0;

    FailureHandler failureHandler_;
    std::string firstFailure_;
    bool reportedGlError_ = false;
    Fault fault_ = Fault::None;
};

} // namespace engine
