#include "engine/backend/gles/GlesRenderer.h"

#include "engine/2d/Texture.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Log.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace engine {

namespace {

// Quads per draw call: their vertex indices must fit the static index buffer's 16 bits.
constexpr size_t kQuadsPerChunk = 16384;

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr GLuint kColorAttribute = 2;

constexpr GLuint kSlotAttribute = 3;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_slot;
uniform vec4 u_transform;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_slot;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_slot = a_slot;
}
)";

// The textured fragment shader for a batch of `units` textures: each quad samples the one its slot
// names (ES 2.0 indexes samplers by constants only, hence the chain; every pixel of a quad takes the
// same branch). Texture coordinates of a large atlas need more than mediump's 10 bits where the GPU
// has them.
std::string texturedFragmentShader(int units) {
    std::string source = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_slot;
)";
    source += "uniform sampler2D u_textures[" + std::to_string(units) + "];\n";
    source += "void main() {\n    vec4 texel;\n";
    for (int i = 0; i < units; ++i) {
        source += std::string(i == 0 ? "    if" : "    else if") + " (v_slot < " + std::to_string(i) +
                  ".5) texel = texture2D(u_textures[" + std::to_string(i) + "], v_texCoord);\n";
    }
    source += "    else texel = vec4(0.0);\n    gl_FragColor = texel * v_color;\n}\n";
    return source;
}

const char* const kColourFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_slot;
void main() {
    gl_FragColor = v_color;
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

// Errors left by whoever used the context before: they are not ours to report.
void drainGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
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
    glBindAttribLocation(program, kSlotAttribute, "a_slot");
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
    float left = v[0].x;
    float right = v[0].x;
    float bottom = v[0].y;
    float top = v[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, v[i].x);
        right = std::max(right, v[i].x);
        bottom = std::min(bottom, v[i].y);
        top = std::max(top, v[i].y);
    }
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

} // namespace

// A texture's GPU copy, owned by the renderer and pointed to by the texture's back-end slot.
struct GlesRenderer::GpuTexture {
    GlesRenderer* owner = nullptr;
    Texture* texture = nullptr;
    GLuint name = 0;
    // The context the name belongs to; a record of an older one holds a dead name.
    uint32_t generation = 0;
    uint32_t pixelVersion = 0;
    // Could not be uploaded in this context: draws nothing, reported once.
    bool failed = false;
};

GlesRenderer::GlesRenderer() = default;

GlesRenderer::~GlesRenderer() {
    if (hasContext_) {
        releaseGpuObjects();
    }
    // Empties every slot; with no context the names are only forgotten.
    while (!textures_.empty()) {
        textures_.back()->texture->releaseBackendHandle();
    }
}

bool GlesRenderer::contextCreated() {
    forgetGpuObjects();
    ++generation_;
    hasContext_ = true;
    broken_ = false;
    reportedGlError_ = false;
    drainGlErrors();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ =
        maxSize > 0 ? maxSize : 2048; // the least that ES 2.0 promises is 64; 2048 is every phone's
    if (!makePrograms() || !makeBuffers()) {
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
    texturedProgram_ = 0;
    colourProgram_ = 0;
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    vertexBufferBytes_ = 0;
    for (const auto& record : textures_) {
        record->name = 0;
        record->failed = false;
    }
}

void GlesRenderer::releaseGpuObjects() {
    if (!hasContext_) {
        return;
    }
    for (const auto& record : textures_) {
        if (record->name != 0 && record->generation == generation_) {
            glDeleteTextures(1, &record->name);
        }
    }
    const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    if (texturedProgram_ != 0) {
        glDeleteProgram(texturedProgram_);
    }
    if (colourProgram_ != 0) {
        glDeleteProgram(colourProgram_);
    }
    forgetGpuObjects();
    hasContext_ = false;
}

bool GlesRenderer::makePrograms() {
    std::string error;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    batchTextures_ = std::clamp(int(units), 1, kMaxBatchTextures);
    const std::string textured = texturedFragmentShader(batchTextures_);
    const char* fragment = fault_ == Fault::ShaderCompile ? kBrokenFragmentShader : textured.c_str();
    texturedProgram_ = link(kVertexShader, fragment, error);
    if (texturedProgram_ == 0) {
        fail(FailureKind::Shader, error);
        return false;
    }
    colourProgram_ = link(kVertexShader, kColourFragmentShader, error);
    if (colourProgram_ == 0) {
        fail(FailureKind::Shader, error);
        return false;
    }
    texturedTransform_ = glGetUniformLocation(texturedProgram_, "u_transform");
    texturedSamplers_ = glGetUniformLocation(texturedProgram_, "u_textures");
    colourTransform_ = glGetUniformLocation(colourProgram_, "u_transform");
    glUseProgram(texturedProgram_);
    GLint samplerUnits[kMaxBatchTextures];
    for (int i = 0; i < kMaxBatchTextures; ++i) {
        samplerUnits[i] = i;
    }
    glUniform1iv(texturedSamplers_, batchTextures_, samplerUnits);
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
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        fail(error == GL_OUT_OF_MEMORY ? FailureKind::Allocation : FailureKind::GlError,
             "index buffer: " + glErrorName(error));
        return false;
    }
    return true;
}

void GlesRenderer::setSurfaceSize(int width, int height) {
    surfaceWidth_ = std::max(0, width);
    surfaceHeight_ = std::max(0, height);
}

size_t GlesRenderer::getTextureCount() const {
    return size_t(std::count_if(textures_.begin(), textures_.end(), [this](const auto& record) {
        return record->name != 0 && record->generation == generation_;
    }));
}

void GlesRenderer::releaseTexture(void* owner, void* handle) {
    auto* self = static_cast<GlesRenderer*>(owner);
    auto* record = static_cast<GpuTexture*>(handle);
    if (self->hasContext_ && record->name != 0 && record->generation == self->generation_) {
        glDeleteTextures(1, &record->name);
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

GlesRenderer::GpuTexture* GlesRenderer::textureFor(Texture* texture) {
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
    if (record->failed) {
        return nullptr;
    }
    const bool current = record->name != 0 && record->generation == generation_;
    // A copy made from pixels that have changed since is made again. Pixels dropped after the
    // upload and decoded again are the same pixels: their version stays.
    if (current && record->pixelVersion == texture->getPixelVersion()) {
        return record;
    }
    return upload(*record, *texture) ? record : nullptr;
}

bool GlesRenderer::upload(GpuTexture& record, Texture& texture) {
    if (record.name != 0 && record.generation == generation_) {
        glDeleteTextures(1, &record.name);
    }
    record.name = 0;
    record.generation = generation_;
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
    drainGlErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // An impossible size reaches the same failure path as a driver that is out of memory.
    const GLsizei uploadWidth = fault_ == Fault::TextureAllocation ? -1 : width;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, uploadWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        record.failed = true;
        fail(FailureKind::Allocation, texture.getPath() + ": " + std::to_string(width) + "x" +
                                          std::to_string(height) + " texture not made (" +
                                          glErrorName(error) + ")");
        return false;
    }
    record.name = name;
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

void GlesRenderer::render(const RenderQueue& queue) {
    stats_ = FrameStats();
    if (!hasContext_) {
        return;
    }
    glViewport(0, 0, surfaceWidth_, surfaceHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float(clearColor_.r) / 255.0f, float(clearColor_.g) / 255.0f, float(clearColor_.b) / 255.0f,
                 float(clearColor_.a) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (broken_ || surfaceWidth_ <= 0 || surfaceHeight_ <= 0 || !(designSize_.width > 0) ||
        !(designSize_.height > 0)) {
        checkGlError("clearing the surface");
        return;
    }

    const float scaleX = float(surfaceWidth_) / designSize_.width;
    const float scaleY = float(surfaceHeight_) / designSize_.height;
    // Gather the frame: its vertices in drawing order, cut into runs of one texture and blend.
    vertices_.clear();
    batches_.clear();
    Texture* lastTexture = nullptr;
    GLuint lastName = 0;
    for (const RenderQuad& quad : queue.getQuads()) {
        GLuint name = 0;
        if (quad.texture != nullptr) {
            if (quad.texture != lastTexture) {
                const GpuTexture* record = textureFor(quad.texture);
                lastTexture = quad.texture;
                lastName = record != nullptr ? record->name : 0;
            }
            if (lastName == 0) {
                continue; // a texture that cannot be had draws nothing
            }
            name = lastName;
        }
        const auto blend = uint8_t(quad.blend);
        const size_t index = vertices_.size() / 4;
        const bool textured = name != 0;
        Batch* batch = batches_.empty() ? nullptr : &batches_.back();
        if (batch == nullptr || batch->textured != textured || batch->blend != blend ||
            index % kQuadsPerChunk == 0) {
            batches_.push_back(Batch{index, 0, textured, blend, 0, {}});
            batch = &batches_.back();
        }
        int slot = 0;
        if (textured) {
            slot = int(std::find(batch->textures, batch->textures + batch->textureCount, name) -
                       batch->textures);
            if (slot == batch->textureCount) {
                if (batch->textureCount == batchTextures_) {
                    batches_.push_back(Batch{index, 0, true, blend, 0, {}});
                    batch = &batches_.back();
                    slot = 0;
                }
                batch->textures[batch->textureCount++] = name;
            }
        }
        ++batch->count;
        for (const RenderVertex& v : quad.vertices) {
            vertices_.push_back(GpuVertex{v.x, v.y, v.u, v.v, v.color, float(slot)});
        }
        snapToPixels(&vertices_[vertices_.size() - 4], scaleX, scaleY, float(surfaceHeight_));
    }
    if (!vertices_.empty()) {
        drawBatches();
    }
    checkGlError("drawing a frame");
    if (fault_ == Fault::GlError) {
        glBindBuffer(0x1234, 0); // not a buffer target: GL_INVALID_ENUM
        checkGlError("drawing a frame");
    }
}

void GlesRenderer::drawBatches() {
    const size_t bytes = vertices_.size() * sizeof(GpuVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Grown with room to spare, so that a scene that grows a little does not grow it each frame.
    const bool grown = bytes > vertexBufferBytes_;
    if (grown) {
        vertexBufferBytes_ = std::max(bytes, vertexBufferBytes_ * 2);
    }
    // A fresh store each frame, so that the GPU may still read the last one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    if (grown) {
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            vertexBufferBytes_ = 0;
            fail(error == GL_OUT_OF_MEMORY ? FailureKind::Allocation : FailureKind::GlError,
                 "vertex buffer of " + std::to_string(bytes) + " bytes: " + glErrorName(error));
            return;
        }
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    glEnableVertexAttribArray(kSlotAttribute);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    const float transform[4] = {2.0f / designSize_.width, 2.0f / designSize_.height, -1.0f, -1.0f};
    for (const GLuint program : {texturedProgram_, colourProgram_}) {
        glUseProgram(program);
        glUniform4fv(program == texturedProgram_ ? texturedTransform_ : colourTransform_, 1, transform);
    }
    GLuint program = colourProgram_;
    int blend = -1;
    size_t chunk = SIZE_MAX;
    for (const Batch& batch : batches_) {
        const GLuint wanted = batch.textured ? texturedProgram_ : colourProgram_;
        if (wanted != program) {
            glUseProgram(wanted);
            program = wanted;
        }
        if (batch.blend != blend) {
            blend = batch.blend;
            if (BlendMode(blend) == BlendMode::Additive) {
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        for (int unit = 0; unit < batch.textureCount; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, batch.textures[unit]);
        }
        if (batch.first / kQuadsPerChunk != chunk) {
            // The index buffer counts from the chunk's first vertex.
            chunk = batch.first / kQuadsPerChunk;
            const size_t base = chunk * kQuadsPerChunk * 4 * sizeof(GpuVertex);
            const auto stride = GLsizei(sizeof(GpuVertex));
            glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(GpuVertex, x)));
            glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(GpuVertex, u)));
            glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(GpuVertex, color)));
            glVertexAttribPointer(kSlotAttribute, 1, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(GpuVertex, slot)));
        }
        const size_t firstInChunk = batch.first - chunk * kQuadsPerChunk;
        glDrawElements(GL_TRIANGLES, GLsizei(batch.count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstInChunk * 6 * sizeof(GLushort)));
        ++stats_.drawCalls;
        stats_.quads += int(batch.count);
    }
}

void GlesRenderer::checkGlError(const char* where) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return;
    }
    drainGlErrors();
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
