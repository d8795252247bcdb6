#include "engine/backend/gles/GlesRenderer.h"

#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Log.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <span>
#include <utility>

namespace engine {

namespace {

// Quads per draw call: their vertex indices must fit the static index buffer's 16 bits.
constexpr size_t kQuadsPerChunk = 16384;

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr GLuint kColorAttribute = 2;

// The side of a texture page, when the GPU allows it: four times the design canvas's area, enough
// for the whole asset pack in two pages, and 16 MiB each.
constexpr int kPageSide = 2048;
// A picture on a page is framed by one texel of its own edge on every side.
constexpr int kBorder = 1;
// What a frame uploads at most, beyond what it draws, of the texture cache's pictures: the game's
// loading stays under it, a new context rebuilds its pages over a few frames.
constexpr long long kUploadBudget = 4 << 20;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_transform;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

// Texture coordinates of a large page need more than mediump's 10 bits where the GPU has them.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* const kBrokenFragmentShader = R"(
precision mediump float;
void main() {
    gl_FragColor = undeclared;
}
)";

std::string glErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04x", error);
        return text;
    }
    }
}

// Errors left by whoever used the context before: they are not ours to report. Returns the calls made.
int drainGlErrors() {
    int calls = 1;
    for (; calls <= 16 && glGetError() != GL_NO_ERROR; ++calls) {
    }
    return calls;
}

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 1) {
        return "no log";
    }
    std::string log(size_t(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    for (char& c : log) {
        if (c == '\n') {
            c = ' '; // one line
        }
    }
    return log;
}

// A compiled shader, or 0 with `error` set.
GLuint compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        error = "glCreateShader failed (" + glErrorName(glGetError()) + ")";
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A linked program of the two sources with the attributes at fixed locations, or 0 with `error` set.
GLuint link(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return 0;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        error = "glCreateProgram failed (" + glErrorName(glGetError()) + ")";
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kTexCoordAttribute, "a_texCoord");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go with it.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "program does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The upright rectangle around a quad's corners.
struct Extent {
    float left, right, bottom, top;
};
template <class Vertex> Extent extentOf(const Vertex* v) {
    Extent extent{v[0].x, v[0].x, v[0].y, v[0].y};
    for (int i = 1; i < 4; ++i) {
        extent.left = std::min(extent.left, v[i].x);
        extent.right = std::max(extent.right, v[i].x);
        extent.bottom = std::min(extent.bottom, v[i].y);
        extent.top = std::max(extent.top, v[i].y);
    }
    return extent;
}

// A quad that covers an upright rectangle of the surface (an upright, mirrored or quarter-turned
// picture, a colour layer) is placed on whole pixels as the render queue asks (RenderQueue.h): each
// edge moves to the pixel boundary at or before it, counted from the top left. A picture at a
// fraction of a point then shows its texels unfiltered instead of blurred across two pixels (and
// never bleeds its sheet neighbour's edge in), neighbours still share their edges, and both renderers
// draw it alike. `scale` maps design points to pixels.
template <class Vertex> void snapToPixels(Vertex* v, float scaleX, float scaleY, float surfaceHeight) {
    if (!coversUprightRectangle(v)) {
        return;
    }
    const auto [left, right, bottom, top] = extentOf(v);
    const float newLeft = snapPixelEdge(left * scaleX) / scaleX;
    const float newRight = snapPixelEdge(right * scaleX) / scaleX;
    // Rows count down from the top: the design's y runs up.
    const float newTop = (surfaceHeight - snapPixelEdge(surfaceHeight - top * scaleY)) / scaleY;
    const float newBottom = (surfaceHeight - snapPixelEdge(surfaceHeight - bottom * scaleY)) / scaleY;
    for (int i = 0; i < 4; ++i) {
        v[i].x = nearlyEqual(v[i].x, left) ? newLeft : newRight;
        v[i].y = nearlyEqual(v[i].y, bottom) ? newBottom : newTop;
    }
}

// The area in pixels of a quad's part inside the surface (its corners in quad order, in pixels).
double coveredPixels(const float (*corners)[2], float width, float height) {
    const float* p0 = corners[0];
    const float* p3 = corners[3];
    const bool upright = (corners[1][1] == p0[1] && corners[2][0] == p0[0]) ||
                         (corners[1][0] == p0[0] && corners[2][1] == p0[1]);
    if (upright) {
        // Most quads: a rectangle, cut by the surface's edges.
        const float across = std::min(std::max(p0[0], p3[0]), width) - std::max(std::min(p0[0], p3[0]), 0.0f);
        const float up = std::min(std::max(p0[1], p3[1]), height) - std::max(std::min(p0[1], p3[1]), 0.0f);
        return across > 0 && up > 0 ? double(across) * double(up) : 0.0;
    }
    // The quad's outline (bottom left, bottom right, top right, top left), cut by each surface edge.
    float polygon[12][2];
    float next[12][2];
    const int order[4] = {0, 1, 3, 2};
    int count = 4;
    for (int i = 0; i < 4; ++i) {
        polygon[i][0] = corners[order[i]][0];
        polygon[i][1] = corners[order[i]][1];
    }
    const float limits[4] = {0, width, 0, height};
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        const int axis = edge / 2;
        const bool keepAbove = edge % 2 == 0;
        const float limit = limits[edge];
        auto inside = [&](const float* p) {
            return keepAbove ? p[axis] >= limit : p[axis] <= limit;
        };
        int kept = 0;
        for (int i = 0; i < count && kept < 11; ++i) {
            const float* a = polygon[i];
            const float* b = polygon[(i + 1) % count];
            if (inside(a)) {
                next[kept][0] = a[0];
                next[kept][1] = a[1];
                ++kept;
            }
            if (inside(a) != inside(b)) {
                const float t = (limit - a[axis]) / (b[axis] - a[axis]);
                next[kept][0] = a[0] + (b[0] - a[0]) * t;
                next[kept][1] = a[1] + (b[1] - a[1]) * t;
                ++kept;
            }
        }
        count = kept;
        std::copy(&next[0][0], &next[0][0] + 2 * count, &polygon[0][0]);
    }
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const float* a = polygon[i];
        const float* b = polygon[(i + 1) % count];
        twice += double(a[0]) * double(b[1]) - double(b[0]) * double(a[1]);
    }
    return std::fabs(twice) / 2;
}

// Whether a quad hides what lies under it wherever it is drawn.
bool hidesWhatIsUnder(const RenderQuad& quad) {
    if (quad.blend != BlendMode::Normal || (quad.texture != nullptr && !quad.texture->isOpaque())) {
        return false;
    }
    for (const RenderVertex& v : quad.vertices) {
        if (v.color.a != 255) {
            return false;
        }
    }
    return true;
}

} // namespace

// A texture's GPU copy, owned by the renderer and pointed to by the texture's back-end slot: a place
// on a page, or a texture of its own.
struct GlesRenderer::GpuTexture {
    GlesRenderer* owner = nullptr;
    Texture* texture = nullptr;
    // The page's index, or -1 for a texture of its own (`name`).
    int page = -1;
    GLuint name = 0;
    // Maps the texture's own coordinates (0..1) to the GL texture's: u' = u0 + u * su.
    float u0 = 0, v0 = 0, su = 1, sv = 1;
    // The context the place belongs to; a record of an older one holds nothing.
    uint32_t generation = 0;
    uint32_t pixelVersion = 0;
    // Could not be uploaded in this context: draws nothing, reported once.
    bool failed = false;
    // Its pixels are in its place (a place may be kept for a texture before they go up).
    bool uploaded = false;
    bool current(uint32_t now) const { return generation == now && name != 0; }
};

GlesRenderer::GlesRenderer() = default;

GlesRenderer::~GlesRenderer() {
    if (hasContext_) {
        releaseGpuObjects();
    }
    // Empties every slot; with no context the names are only forgotten.
    while (!textures_.empty()) {
        textures_.back()->texture->releaseBackendHandle(this);
    }
}

bool GlesRenderer::contextCreated() {
    forgetGpuObjects();
    ++generation_;
    hasContext_ = true;
    broken_ = false;
    reportedGlError_ = false;
    glCalls_ += drainGlErrors();
    GLint maxSize = 0;
    gl(glGetIntegerv, GLenum(GL_MAX_TEXTURE_SIZE), &maxSize);
    maxTextureSize_ =
        maxSize > 0 ? maxSize : 2048; // the least that ES 2.0 promises is 64; 2048 is every phone's
    pageSide_ = std::min(maxTextureSize_, kPageSide);
    // State that never changes: set once per context.
    gl(glDisable, GLenum(GL_DEPTH_TEST));
    gl(glDisable, GLenum(GL_CULL_FACE));
    gl(glDisable, GLenum(GL_SCISSOR_TEST));
    gl(glDisable, GLenum(GL_STENCIL_TEST));
    gl(glDisable, GLenum(GL_DITHER));
    gl(glColorMask, GLboolean(GL_TRUE), GLboolean(GL_TRUE), GLboolean(GL_TRUE), GLboolean(GL_TRUE));
    gl(glPixelStorei, GLenum(GL_UNPACK_ALIGNMENT), 4);
    gl(glActiveTexture, GLenum(GL_TEXTURE0));
    if (!makeProgram() || !makeBuffers()) {
        broken_ = true;
        return false;
    }
    return true;
}

void GlesRenderer::contextLost() {
    forgetGpuObjects();
    hasContext_ = false;
}

void GlesRenderer::forgetGpuObjects() {
    program_ = 0;
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    vertexBufferBytes_ = 0;
    state_ = GlState();
    pages_.clear();
    cacheSeen_ = 0;
    cacheUploaded_ = 0;
    for (const auto& record : textures_) {
        record->name = 0;
        record->page = -1;
        record->failed = false;
        record->uploaded = false;
    }
}

void GlesRenderer::releaseGpuObjects() {
    if (!hasContext_) {
        return;
    }
    for (const auto& record : textures_) {
        if (record->page < 0 && record->current(generation_)) {
            gl(glDeleteTextures, 1, &record->name);
        }
    }
    for (const Page& page : pages_) {
        gl(glDeleteTextures, 1, &page.name);
    }
    const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    gl(glDeleteBuffers, 2, buffers);
    if (program_ != 0) {
        gl(glDeleteProgram, program_);
    }
    forgetGpuObjects();
    hasContext_ = false;
}

bool GlesRenderer::makeProgram() {
    std::string error;
    const char* fragment = fault_ == Fault::ShaderCompile ? kBrokenFragmentShader : kFragmentShader;
    program_ = link(kVertexShader, fragment, error);
    if (program_ == 0) {
        fail(FailureKind::Shader, error);
        return false;
    }
    transformUniform_ = gl(glGetUniformLocation, program_, "u_transform");
    gl(glUseProgram, program_);
    gl(glUniform1i, gl(glGetUniformLocation, program_, "u_texture"), 0);
    return true;
}

bool GlesRenderer::makeBuffers() {
    // Quad q uses vertices 4q .. 4q + 3: bottom left, bottom right, top left, top right.
    std::vector<GLushort> indices;
    try {
        indices.reserve(kQuadsPerChunk * 6);
    } catch (const std::bad_alloc&) {
        fail(FailureKind::Allocation, "no memory for the index buffer");
        return false;
    }
    for (size_t q = 0; q < kQuadsPerChunk; ++q) {
        const auto base = GLushort(q * 4);
        for (const GLushort corner : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(GLushort(base + corner));
        }
    }
    GLuint buffers[2] = {0, 0};
    gl(glGenBuffers, 2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    gl(glBindBuffer, GLenum(GL_ARRAY_BUFFER), vertexBuffer_);
    gl(glBindBuffer, GLenum(GL_ELEMENT_ARRAY_BUFFER), indexBuffer_);
    gl(glBufferData, GLenum(GL_ELEMENT_ARRAY_BUFFER), GLsizeiptr(indices.size() * sizeof(GLushort)),
       static_cast<const void*>(indices.data()), GLenum(GL_STATIC_DRAW));
    const GLenum error = gl(glGetError);
    if (error != GL_NO_ERROR) {
        fail(error == GL_OUT_OF_MEMORY ? FailureKind::Allocation : FailureKind::GlError,
             "index buffer: " + glErrorName(error));
        return false;
    }
    gl(glEnableVertexAttribArray, kPositionAttribute);
    gl(glEnableVertexAttribArray, kTexCoordAttribute);
    gl(glEnableVertexAttribArray, kColorAttribute);
    return true;
}

void GlesRenderer::setSurfaceSize(int width, int height) {
    surfaceWidth_ = std::max(0, width);
    surfaceHeight_ = std::max(0, height);
}

size_t GlesRenderer::getTextureCount() const {
    return pages_.size() +
           size_t(std::count_if(textures_.begin(), textures_.end(), [this](const auto& record) {
               return record->page < 0 && record->current(generation_);
           }));
}

void GlesRenderer::releaseTexture(void* owner, void* handle) {
    auto* self = static_cast<GlesRenderer*>(owner);
    auto* record = static_cast<GpuTexture*>(handle);
    if (self->hasContext_ && record->current(self->generation_)) {
        if (record->page < 0) {
            self->gl(glDeleteTextures, 1, &record->name);
            if (self->state_.texture == record->name) {
                self->state_.texture = 0;
            }
        } else if (Page& page = self->pages_[size_t(record->page)]; --page.pictures == 0) {
            // Nothing left on the page: it is packed again from empty, its white texel first.
            page.packer.reset(self->pageSide_);
            page.packer.place(1 + 2 * kBorder, 1 + 2 * kBorder);
        }
    }
    auto& list = self->textures_;
    const auto found =
        std::find_if(list.begin(), list.end(), [record](const auto& entry) { return entry.get() == record; });
    if (found != list.end()) {
        // Order does not matter: swap with the last and drop it.
        std::swap(*found, list.back());
        list.pop_back();
    }
}

GlesRenderer::GpuTexture* GlesRenderer::recordFor(Texture* texture) {
    auto* record = static_cast<GpuTexture*>(texture->getBackendHandle(this));
    if (record == nullptr) {
        try {
            textures_.push_back(std::make_unique<GpuTexture>());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        record = textures_.back().get();
        record->owner = this;
        record->texture = texture;
        texture->setBackendHandle(this, record, 0, releaseTexture);
    }
    return record;
}

GlesRenderer::GpuTexture* GlesRenderer::textureFor(Texture* texture) {
    GpuTexture* record = recordFor(texture);
    if (record == nullptr || (record->failed && record->generation == generation_)) {
        return nullptr;
    }
    // A copy made from pixels that have changed since is made again. Pixels dropped after the
    // upload and decoded again are the same pixels: their version stays.
    if (record->current(generation_) && record->uploaded &&
        record->pixelVersion == texture->getPixelVersion()) {
        return record;
    }
    return upload(*record, *texture) ? record : nullptr;
}

void GlesRenderer::keepPlace(GpuTexture& record, const Texture& texture) {
    if (record.current(generation_) || (record.failed && record.generation == generation_)) {
        return;
    }
    // The size is known without the pixels: a picture too large for a page gets its own texture
    // when it goes up.
    if (texture.getWidth() <= maxTextureSize_ && texture.getHeight() <= maxTextureSize_) {
        record.name = 0;
        record.page = -1;
        record.uploaded = false;
        if (placeOnPage(record, texture.getWidth(), texture.getHeight())) {
            record.generation = generation_;
        }
    }
}

void GlesRenderer::bindTexture(GLuint name) {
    if (state_.texture != name) {
        gl(glBindTexture, GLenum(GL_TEXTURE_2D), name);
        state_.texture = name;
        ++textureBinds_;
    }
}

GLuint GlesRenderer::makeTexture() {
    GLuint name = 0;
    gl(glGenTextures, 1, &name);
    bindTexture(name);
    gl(glTexParameteri, GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    gl(glTexParameteri, GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    gl(glTexParameteri, GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    gl(glTexParameteri, GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    return name;
}

int GlesRenderer::makePage() {
    glCalls_ += drainGlErrors();
    const GLuint name = makeTexture();
    gl(glTexImage2D, GLenum(GL_TEXTURE_2D), 0, GLint(GL_RGBA), pageSide_, pageSide_, 0, GLenum(GL_RGBA),
       GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(nullptr));
    // The white texel that solid colour quads sample, framed like any picture.
    const uint8_t white[(1 + 2 * kBorder) * (1 + 2 * kBorder) * 4] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    gl(glTexSubImage2D, GLenum(GL_TEXTURE_2D), 0, 0, 0, 1 + 2 * kBorder, 1 + 2 * kBorder, GLenum(GL_RGBA),
       GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(white));
    bytesUploaded_ += sizeof white;
    const GLenum error = gl(glGetError);
    if (error != GL_NO_ERROR) {
        gl(glDeleteTextures, 1, &name);
        state_.texture = 0;
        fail(FailureKind::Allocation, "texture page of " + std::to_string(pageSide_) + "x" +
                                          std::to_string(pageSide_) + " not made (" + glErrorName(error) +
                                          ")");
        return -1;
    }
    Page page;
    page.name = name;
    page.packer.reset(pageSide_);
    const auto spot = page.packer.place(1 + 2 * kBorder, 1 + 2 * kBorder);
    page.whiteU = (float(spot->x + kBorder) + 0.5f) / float(pageSide_);
    page.whiteV = (float(spot->y + kBorder) + 0.5f) / float(pageSide_);
    try {
        pages_.push_back(std::move(page));
    } catch (const std::bad_alloc&) {
        gl(glDeleteTextures, 1, &name);
        state_.texture = 0;
        return -1;
    }
    return int(pages_.size() - 1);
}

bool GlesRenderer::placeOnPage(GpuTexture& record, int width, int height) {
    const int framedWidth = width + 2 * kBorder;
    const int framedHeight = height + 2 * kBorder;
    if (framedWidth > pageSide_ || framedHeight > pageSide_) {
        return false;
    }
    for (size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size() && makePage() < 0) {
            return false;
        }
        if (const auto spot = pages_[i].packer.place(framedWidth, framedHeight)) {
            const float side = float(pageSide_);
            record.page = int(i);
            record.name = pages_[i].name;
            record.u0 = float(spot->x + kBorder) / side;
            record.v0 = float(spot->y + kBorder) / side;
            record.su = float(width) / side;
            record.sv = float(height) / side;
            ++pages_[i].pictures;
            return true;
        }
    }
    return false;
}

bool GlesRenderer::upload(GpuTexture& record, Texture& texture) {
    const bool placed = record.current(generation_);
    record.generation = generation_;
    record.uploaded = false;
    const int width = texture.getWidth();
    const int height = texture.getHeight();
    if (width > maxTextureSize_ || height > maxTextureSize_) {
        record.failed = true;
        fail(FailureKind::Allocation, texture.getPath() + ": " + std::to_string(width) + "x" +
                                          std::to_string(height) + " is larger than the GPU's limit of " +
                                          std::to_string(maxTextureSize_));
        return false;
    }
    const uint8_t* pixels = texture.getPixels(); // may decode now
    if (pixels == nullptr) {
        record.failed = true; // the texture has logged why
        return false;
    }
    if (!placed) {
        record.name = 0;
        record.page = -1;
        if (!placeOnPage(record, width, height)) {
            // Too large for a page (or no page could be made): a texture of its own.
            const GLuint name = makeTexture();
            record.name = name;
            record.u0 = record.v0 = 0;
            record.su = record.sv = 1;
        }
    }
    // An impossible size reaches the same failure path as a driver that is out of memory.
    const bool broken = fault_ == Fault::TextureAllocation;
    glCalls_ += drainGlErrors();
    bindTexture(record.name);
    if (record.page < 0) {
        gl(glTexImage2D, GLenum(GL_TEXTURE_2D), 0, GLint(GL_RGBA), broken ? -1 : width, height, 0,
           GLenum(GL_RGBA), GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(pixels));
        bytesUploaded_ += 4LL * width * height;
    } else {
        // The picture framed by its edge texels, each row of the frame a copy of the row it borders.
        const size_t framedWidth = size_t(width + 2 * kBorder);
        const size_t framedHeight = size_t(height + 2 * kBorder);
        try {
            bordered_.resize(framedWidth * framedHeight * 4);
        } catch (const std::bad_alloc&) {
            record.failed = true;
            fail(FailureKind::Allocation, texture.getPath() + ": no memory to frame it for its page");
            return false;
        }
        for (size_t row = 0; row < framedHeight; ++row) {
            const size_t from = size_t(std::clamp(int(row) - kBorder, 0, height - 1));
            const uint8_t* source = pixels + from * size_t(width) * 4;
            uint8_t* target = bordered_.data() + row * framedWidth * 4;
            for (int i = 0; i < kBorder; ++i) {
                std::copy(source, source + 4, target + size_t(i) * 4);
                std::copy(source + size_t(width - 1) * 4, source + size_t(width) * 4,
                          target + (size_t(width + kBorder + i)) * 4);
            }
            std::copy(source, source + size_t(width) * 4, target + size_t(kBorder) * 4);
        }
        const int x = int(std::lround(record.u0 * float(pageSide_))) - kBorder;
        const int y = int(std::lround(record.v0 * float(pageSide_))) - kBorder;
        gl(glTexSubImage2D, GLenum(GL_TEXTURE_2D), 0, x, y, broken ? -1 : GLsizei(framedWidth),
           GLsizei(framedHeight), GLenum(GL_RGBA), GLenum(GL_UNSIGNED_BYTE),
           static_cast<const void*>(bordered_.data()));
        bytesUploaded_ += GLsizei(framedWidth * framedHeight * 4);
    }
    const GLenum error = gl(glGetError);
    if (error != GL_NO_ERROR) {
        record.failed = true;
        fail(FailureKind::Allocation, texture.getPath() + ": " + std::to_string(width) + "x" +
                                          std::to_string(height) + " texture not made (" +
                                          glErrorName(error) + ")");
        return false;
    }
    record.failed = false;
    record.uploaded = true;
    record.pixelVersion = texture.getPixelVersion();
    // The GPU holds the picture now; a texture that can decode its file again lets its copy go.
    texture.discardPixels();
    return true;
}

bool GlesRenderer::preload(Texture* texture) {
    if (texture == nullptr || !hasContext_ || broken_) {
        return false;
    }
    return textureFor(texture) != nullptr;
}

void GlesRenderer::uploadCacheTextures() {
    const TextureCache& cache = TextureCache::instance();
    if (cache.getEpoch() != cacheEpoch_) {
        cacheEpoch_ = cache.getEpoch();
        cacheSeen_ = 0;
        cacheUploaded_ = 0;
    }
    // Places first, in the order the textures came (which keeps what is drawn together on one
    // page), then the pixels, as many as the budget allows: the rest go up in the next frames.
    for (; cacheSeen_ < cache.getAddedCount(); ++cacheSeen_) {
        Texture* texture = cache.getAdded(cacheSeen_);
        if (GpuTexture* record = recordFor(texture)) {
            keepPlace(*record, *texture);
        }
    }
    const long long before = bytesUploaded_;
    for (; cacheUploaded_ < cacheSeen_ && bytesUploaded_ - before < kUploadBudget; ++cacheUploaded_) {
        textureFor(cache.getAdded(cacheUploaded_));
    }
}

const GlesRenderer::Page* GlesRenderer::pageForSolid(int preferred) {
    if (preferred >= 0 && size_t(preferred) < pages_.size()) {
        return &pages_[size_t(preferred)];
    }
    if (pages_.empty() && makePage() < 0) {
        return nullptr;
    }
    return &pages_.front();
}

size_t GlesRenderer::firstShownQuad(const RenderQueue& queue, float scaleX, float scaleY) {
    const std::span<const RenderQuad> quads = queue.getQuads();
    for (size_t i = quads.size(); i-- > 0;) {
        const RenderQuad& quad = quads[i];
        if (!coversUprightRectangle(quad.vertices)) {
            continue;
        }
        const auto [left, right, bottom, top] = extentOf(quad.vertices);
        // On whole pixels as the quad will be drawn.
        const float height = float(surfaceHeight_);
        if (snapPixelEdge(left * scaleX) > 0 || snapPixelEdge(right * scaleX) < float(surfaceWidth_) ||
            snapPixelEdge(height - top * scaleY) > 0 || snapPixelEdge(height - bottom * scaleY) < height) {
            continue;
        }
        // Opacity is known once the pixels are: the texture goes up now (it is drawn in any case).
        if (quad.texture != nullptr && textureFor(quad.texture) == nullptr) {
            continue;
        }
        if (hidesWhatIsUnder(quad)) {
            return i;
        }
    }
    return 0;
}

GlesRenderer::FrameStats GlesRenderer::getFrameStats() const {
    if (!pixelsCounted_) {
        pixelsCounted_ = true;
        double pixels[3] = {0, 0, 0}; // by Mode
        for (const Batch& batch : batches_) {
            for (size_t quad = batch.first; quad < batch.first + batch.count; ++quad) {
                const GpuVertex* placed = &vertices_[quad * 4];
                float corners[4][2];
                for (int i = 0; i < 4; ++i) {
                    corners[i][0] = placed[i].x * frameScaleX_;
                    corners[i][1] = placed[i].y * frameScaleY_;
                }
                pixels[int(batch.mode)] += coveredPixels(corners, frameWidth_, frameHeight_);
            }
        }
        stats_.opaquePixels = std::llround(pixels[int(Mode::Opaque)]);
        stats_.blendedPixels = std::llround(pixels[int(Mode::Normal)] + pixels[int(Mode::Additive)]);
    }
    return stats_;
}

void GlesRenderer::render(const RenderQueue& queue) {
    stats_ = FrameStats();
    pixelsCounted_ = true;
    if (!hasContext_) {
        return;
    }
    if (!broken_) {
        uploadCacheTextures();
    }
    if (state_.viewportWidth != surfaceWidth_ || state_.viewportHeight != surfaceHeight_) {
        gl(glViewport, 0, 0, surfaceWidth_, surfaceHeight_);
        state_.viewportWidth = surfaceWidth_;
        state_.viewportHeight = surfaceHeight_;
    }
    if (!state_.clearKnown || !(state_.clear == clearColor_)) {
        gl(glClearColor, float(clearColor_.r) / 255.0f, float(clearColor_.g) / 255.0f,
           float(clearColor_.b) / 255.0f, float(clearColor_.a) / 255.0f);
        state_.clear = clearColor_;
        state_.clearKnown = true;
    }
    gl(glClear, GLbitfield(GL_COLOR_BUFFER_BIT));
    const bool drawable = !broken_ && surfaceWidth_ > 0 && surfaceHeight_ > 0 && designSize_.width > 0 &&
                          designSize_.height > 0;
    if (drawable) {
        const float scaleX = float(surfaceWidth_) / designSize_.width;
        const float scaleY = float(surfaceHeight_) / designSize_.height;
        const size_t first = firstShownQuad(queue, scaleX, scaleY);
        stats_.hiddenQuads = int(first);
        // Gather the frame: its vertices in drawing order, cut into runs of one texture and blend.
        vertices_.clear();
        batches_.clear();
        Texture* lastTexture = nullptr;
        const GpuTexture* lastRecord = nullptr;
        int lastPage = -1;
        int batchPage = -1; // the page of the run being gathered, or -1
        for (const RenderQuad& quad : queue.getQuads().subspan(first)) {
            GLuint name = 0;
            int quadPage = -1;
            float u0 = 0, v0 = 0, su = 0, sv = 0;
            if (quad.texture != nullptr) {
                if (quad.texture != lastTexture) {
                    lastTexture = quad.texture;
                    lastRecord = textureFor(quad.texture);
                }
                if (lastRecord == nullptr) {
                    continue; // a texture that cannot be had draws nothing
                }
                name = lastRecord->name;
                quadPage = lastRecord->page;
                lastPage = quadPage >= 0 ? quadPage : lastPage;
                u0 = lastRecord->u0;
                v0 = lastRecord->v0;
                su = lastRecord->su;
                sv = lastRecord->sv;
            } else {
                // A solid colour samples the white texel of the page in use, else of the last page
                // used, else of the first.
                const Page* page = pageForSolid(batchPage >= 0 ? batchPage : lastPage);
                if (page == nullptr) {
                    continue;
                }
                name = page->name;
                u0 = page->whiteU;
                v0 = page->whiteV;
                quadPage = int(page - pages_.data());
            }
            Mode mode = quad.blend == BlendMode::Additive ? Mode::Additive : Mode::Normal;
            if (hidesWhatIsUnder(quad)) {
                mode = Mode::Opaque;
            }
            Batch* batch = batches_.empty() ? nullptr : &batches_.back();
            const size_t index = vertices_.size() / 4;
            // An opaque quad may join a run that blends normally: blending it changes nothing.
            const bool joins = batch != nullptr && batch->texture == name && index % kQuadsPerChunk != 0 &&
                               (batch->mode == mode || (mode == Mode::Opaque && batch->mode == Mode::Normal));
            if (!joins) {
                batches_.push_back(Batch{index, 0, name, mode});
                batch = &batches_.back();
                batchPage = quadPage;
            }
            ++batch->count;
            for (const RenderVertex& v : quad.vertices) {
                vertices_.push_back(GpuVertex{v.x, v.y, u0 + v.u * su, v0 + v.v * sv, v.color});
            }
            snapToPixels(&vertices_[vertices_.size() - 4], scaleX, scaleY, float(surfaceHeight_));
        }
        frameScaleX_ = scaleX;
        frameScaleY_ = scaleY;
        frameWidth_ = float(surfaceWidth_);
        frameHeight_ = float(surfaceHeight_);
        pixelsCounted_ = false;
        if (!vertices_.empty()) {
            drawBatches();
        }
    }
    if (errorChecks_) {
        checkGlError(drawable ? "drawing a frame" : "clearing the surface");
    }
    if (fault_ == Fault::GlError) {
        glBindBuffer(0x1234, 0); // not a buffer target: GL_INVALID_ENUM
        checkGlError("drawing a frame");
    }
    stats_.glCalls = std::exchange(glCalls_, 0);
    stats_.textureBinds = std::exchange(textureBinds_, 0);
    stats_.bytesUploaded = std::exchange(bytesUploaded_, 0);
    bytesUploadedTotal_ += stats_.bytesUploaded;
}

void GlesRenderer::drawBatches() {
    const size_t bytes = vertices_.size() * sizeof(GpuVertex);
    if (!state_.bound) {
        gl(glUseProgram, program_);
        gl(glBindBuffer, GLenum(GL_ARRAY_BUFFER), vertexBuffer_);
        gl(glBindBuffer, GLenum(GL_ELEMENT_ARRAY_BUFFER), indexBuffer_);
        state_.bound = true;
    }
    // A fresh store each frame (the GPU may still read the last one), filled in the same call.
    gl(glBufferData, GLenum(GL_ARRAY_BUFFER), GLsizeiptr(bytes), static_cast<const void*>(vertices_.data()),
       GLenum(GL_STREAM_DRAW));
    if (bytes > vertexBufferBytes_) {
        // The most this buffer has held: a larger store is a new allocation, checked once.
        const GLenum error = gl(glGetError);
        if (error != GL_NO_ERROR) {
            fail(error == GL_OUT_OF_MEMORY ? FailureKind::Allocation : FailureKind::GlError,
                 "vertex buffer of " + std::to_string(bytes) + " bytes: " + glErrorName(error));
            return;
        }
        vertexBufferBytes_ = bytes;
    }
    const float transform[4] = {2.0f / designSize_.width, 2.0f / designSize_.height, -1.0f, -1.0f};
    if (!state_.transformKnown || !std::equal(transform, transform + 4, state_.transform)) {
        gl(glUniform4fv, transformUniform_, 1, transform);
        std::copy(transform, transform + 4, state_.transform);
        state_.transformKnown = true;
    }
    for (const Batch& batch : batches_) {
        const bool blend = batch.mode != Mode::Opaque;
        if (int(blend) != state_.blending) {
            gl(blend ? glEnable : glDisable, GLenum(GL_BLEND));
            state_.blending = int(blend);
        }
        // Blending off keeps the function: the next run that blends may need no call.
        if (blend && int(batch.mode) != state_.blendFunction) {
            if (batch.mode == Mode::Additive) {
                gl(glBlendFuncSeparate, GLenum(GL_ONE), GLenum(GL_ONE), GLenum(GL_ZERO), GLenum(GL_ONE));
            } else {
                gl(glBlendFuncSeparate, GLenum(GL_ONE), GLenum(GL_ONE_MINUS_SRC_ALPHA), GLenum(GL_ONE),
                   GLenum(GL_ONE_MINUS_SRC_ALPHA));
            }
            state_.blendFunction = int(batch.mode);
        }
        bindTexture(batch.texture);
        const size_t chunk = batch.first / kQuadsPerChunk;
        if (chunk != state_.chunk) {
            // The index buffer counts from the chunk's first vertex.
            state_.chunk = chunk;
            const size_t base = chunk * kQuadsPerChunk * 4 * sizeof(GpuVertex);
            const auto stride = GLsizei(sizeof(GpuVertex));
            gl(glVertexAttribPointer, kPositionAttribute, 2, GLenum(GL_FLOAT), GLboolean(GL_FALSE), stride,
               reinterpret_cast<const void*>(base + offsetof(GpuVertex, x)));
            gl(glVertexAttribPointer, kTexCoordAttribute, 2, GLenum(GL_FLOAT), GLboolean(GL_FALSE), stride,
               reinterpret_cast<const void*>(base + offsetof(GpuVertex, u)));
            gl(glVertexAttribPointer, kColorAttribute, 4, GLenum(GL_UNSIGNED_BYTE), GLboolean(GL_TRUE),
               stride, reinterpret_cast<const void*>(base + offsetof(GpuVertex, color)));
        }
        const size_t firstInChunk = batch.first - chunk * kQuadsPerChunk;
        gl(glDrawElements, GLenum(GL_TRIANGLES), GLsizei(batch.count * 6), GLenum(GL_UNSIGNED_SHORT),
           reinterpret_cast<const void*>(firstInChunk * 6 * sizeof(GLushort)));
        ++stats_.drawCalls;
        stats_.quads += int(batch.count);
    }
}

void GlesRenderer::checkGlError(const char* where) {
    const GLenum error = gl(glGetError);
    if (error == GL_NO_ERROR) {
        return;
    }
    glCalls_ += drainGlErrors();
    if (!reportedGlError_) {
        reportedGlError_ = true;
        fail(FailureKind::GlError, std::string(where) + ": " + glErrorName(error));
    }
}

void GlesRenderer::fail(FailureKind kind, const std::string& cause) {
    logDebug("gles", "%s", cause.c_str());
    if (firstFailure_.empty()) {
        firstFailure_ = cause;
    }
    if (failureHandler_) {
        failureHandler_(kind, cause);
    }
}

bool GlesRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error) const {
    if (!hasContext_ || surfaceWidth_ <= 0 || surfaceHeight_ <= 0) {
        if (error != nullptr) {
            *error = "no surface to read";
        }
        return false;
    }
    width = surfaceWidth_;
    height = surfaceHeight_;
    const size_t row = size_t(width) * 4;
    try {
        rgba.resize(row * size_t(height));
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = "no memory to read the surface";
        }
        return false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum failure = glGetError();
    if (failure != GL_NO_ERROR) {
        rgba.clear();
        if (error != nullptr) {
            *error = "reading the surface: " + glErrorName(failure);
        }
        return false;
    }
    // GL reads the bottom row first: the rows are turned over in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = &rgba[size_t(y) * row];
        std::swap_ranges(top, top + row, &rgba[size_t(height - 1 - y) * row]);
    }
    return true;
}

} // namespace engine
