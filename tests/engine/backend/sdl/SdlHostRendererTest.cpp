// The window's renderer, on SDL's offscreen video driver (a real ES 2.0 context on llvmpipe, no
// display): OpenGL ES 2.0 by default, the software renderer when asked, and the fall-back with its
// one-line notice when the context cannot be made or the shader does not compile.
#include "engine/2d/ColorLayer.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/SdlHost.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine::SdlHost;

class SdlHostRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL's video quit terminates its EGL display, which unloads Mesa's driver together with the
        // only references to some of its allocations: the leak checker would then report them. A
        // display of our own stays initialised and keeps the driver loaded.
        keepDriver_ = engine::EglOffscreen::create(1, 1).release();
    }

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        host_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    void open(SdlHost::Options options) {
        host_ = std::make_unique<SdlHost>(options);
        ASSERT_TRUE(host_->open()) << host_->lastError();
        engine::Director& director = engine::Director::instance();
        director.getView()->setDesignResolution({800, 480}, engine::FitPolicy::ExactFit);
        engine::Scene* scene = engine::Scene::create();
        engine::ColorLayer* layer = engine::ColorLayer::create({200, 100, 50, 255}, 300, 200);
        scene->addChild(layer);
        director.runScene(scene);
    }

    static inline engine::EglOffscreen* keepDriver_ = nullptr;
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlHostRendererTest, TheWindowDrawsWithGlesUnlessItCannot) {
    struct Case {
        const char* name;
        SdlHost::Renderer asked;
        SdlHost::GlesFault fault;
        SdlHost::Renderer drawsWith;
        const char* notice; // empty: none
    };
    const Case cases[] = {
        {"default", SdlHost::Renderer::Gles, SdlHost::GlesFault::None, SdlHost::Renderer::Gles, ""},
        {"software asked", SdlHost::Renderer::Software, SdlHost::GlesFault::None, SdlHost::Renderer::Software,
         ""},
        {"no context", SdlHost::Renderer::Gles, SdlHost::GlesFault::Context, SdlHost::Renderer::Software,
         "no OpenGL ES 2.0 context (an injected failure); drawing with the software renderer"},
        {"broken shader", SdlHost::Renderer::Gles, SdlHost::GlesFault::Shader, SdlHost::Renderer::Software,
         "the OpenGL ES 2.0 renderer failed (fragment shader does not compile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlHost::Options options;
        options.renderer = c.asked;
        options.glesFault = c.fault;
        open(options);
        EXPECT_EQ(host_->activeRenderer(), c.drawsWith);
        if (c.notice[0] == '\0') {
            EXPECT_EQ(host_->rendererNotice(), "");
        } else {
            EXPECT_EQ(host_->rendererNotice().rfind(c.notice, 0), 0u) << host_->rendererNotice();
            EXPECT_EQ(host_->rendererNotice().find('\n'), std::string::npos);
        }
        for (int i = 0; i < 3; ++i) {
            host_->runFrame();
        }
        if (engine::GlesRenderer* gles = host_->getGlesRenderer()) {
            EXPECT_EQ(gles->getFrameStats().drawCalls, 1);
            EXPECT_EQ(gles->getFrameStats().quads, 1);
            EXPECT_EQ(gles->getFirstFailure(), "");
            // The surface follows the window.
            SDL_SetWindowSize(host_->getWindow(), 1280, 768);
            host_->runFrame();
            EXPECT_EQ(gles->getSurfaceWidth(), 1280);
            EXPECT_EQ(gles->getSurfaceHeight(), 768);
            EXPECT_EQ(engine::Director::instance().getView()->getFrameSize(), engine::Size(1280, 768));
        } else {
            EXPECT_NE(c.drawsWith, SdlHost::Renderer::Gles);
        }
        host_.reset();
    }
}

} // namespace
