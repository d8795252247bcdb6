// The design canvas on surfaces of other sizes (a window's 1280 x 768, a phone's 2400 x 1080): the
// exact fit stretches it over the whole surface, and a touch at a surface pixel, mapped back through
// the view as a host maps it, reaches the design point that is drawn at that pixel.
#include "GlesFixture.h"
#include "engine/2d/ColorLayer.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/core/View.h"

#include <cmath>

namespace {

using engine::Color4;
using engine::Rect;
using engine::Vec2;

class SurfaceSizeTest : public glestest::GlesFixture {
protected:
    void TearDown() override {
        engine::Director::instance().reset();
        GlesFixture::TearDown();
    }
};

TEST_F(SurfaceSizeTest, TheDesignFillsTheSurfaceAndTouchesLandWhereTheyAreDrawn) {
    struct Marker {
        Rect rect; // design points
        Color4 colour;
    };
    const Marker markers[] = {
        {{0, 0, 40, 30}, {255, 0, 0, 255}},      // at the bottom left corner
        {{760, 450, 40, 30}, {0, 0, 255, 255}},  // at the top right corner
        {{393, 237, 14, 6}, {255, 255, 0, 255}}, // a small one off the middle
        {{120, 300, 50, 50}, {255, 0, 255, 255}},
    };
    const Color4 background{0, 120, 0, 255};
    const int sizes[][2] = {{800, 480}, {1280, 768}, {2400, 1080}};

    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::View* view = engine::View::create("surface");
    view->setDesignResolution({800, 480}, engine::FitPolicy::ExactFit);
    director.setView(view);
    engine::Scene* scene = engine::Scene::create();
    director.runScene(scene);
    engine::ColorLayer* ground = engine::ColorLayer::create(background, 800, 480);
    scene->addChild(ground);
    for (const Marker& m : markers) {
        engine::ColorLayer* layer =
            engine::ColorLayer::create(m.colour, m.rect.size.width, m.rect.size.height);
        layer->setPosition(m.rect.origin);
        scene->addChild(layer);
    }
    std::vector<Vec2> touched;
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [&touched](engine::Touch* touch, engine::InputEvent*) {
        touched.push_back(touch->getLocation());
        return true;
    };
    director.getEventDispatcher().addListenerWithSceneGraphPriority(listener, ground);

    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        openContext(width, height);
        view->setFrameSize({float(width), float(height)});
        renderer_->setClearColor({9, 9, 9, 255});
        queue_.clear();
        director.buildRenderQueue(queue_);
        renderer_->render(queue_);
        ASSERT_TRUE(renderer_->readPixels(pixels_, width_, height_));
        ASSERT_EQ(width_, width);
        ASSERT_EQ(height_, height);

        // Exact fit: the design's edges are the surface's; no clear colour shows anywhere on them.
        const float scaleX = float(width) / 800;
        const float scaleY = float(height) / 480;
        for (const int x : {0, width / 2, width - 1}) {
            for (const int y : {0, height / 2, height - 1}) {
                EXPECT_NE(at(x, y)[0], 9) << x << "," << y;
            }
        }
        for (const Marker& m : markers) {
            // The marker covers its rectangle scaled to pixels: every pixel wholly inside it, none
            // wholly outside it.
            const float left = m.rect.getMinX() * scaleX;
            const float right = m.rect.getMaxX() * scaleX;
            const float bottom = m.rect.getMinY() * scaleY;
            const float top = m.rect.getMaxY() * scaleY;
            auto isMarker = [&](int x, int y) {
                const uint8_t* p = at(x, y);
                return p[0] == m.colour.r && p[1] == m.colour.g && p[2] == m.colour.b;
            };
            const int firstColumn = int(std::ceil(left));
            const int lastColumn = int(std::floor(right)) - 1;
            const int firstRow = int(std::ceil(bottom));
            const int lastRow = int(std::floor(top)) - 1;
            EXPECT_TRUE(isMarker(firstColumn, firstRow) && isMarker(lastColumn, lastRow) &&
                        isMarker(firstColumn, lastRow) && isMarker(lastColumn, firstRow));
            if (std::floor(left) >= 1) {
                EXPECT_FALSE(isMarker(int(std::floor(left)) - 1, firstRow));
            }
            if (std::ceil(top) < float(height)) {
                EXPECT_FALSE(isMarker(firstColumn, int(std::ceil(top))));
            }
            if (std::ceil(right) < float(width)) {
                EXPECT_FALSE(isMarker(int(std::ceil(right)), firstRow));
            }
            if (std::floor(bottom) >= 1) {
                EXPECT_FALSE(isMarker(firstColumn, int(std::floor(bottom)) - 1));
            }

            // A touch at a pixel inside it, in the host's pixels (origin top left, y down), mapped back
            // through the view: it reaches a design point inside the marker.
            const int pixelX = firstColumn + (lastColumn - firstColumn) / 3;
            const int pixelYUp = firstRow + (lastRow - firstRow) * 2 / 3;
            ASSERT_TRUE(isMarker(pixelX, pixelYUp));
            const Vec2 hostPixel(float(pixelX) + 0.5f, float(height - 1 - pixelYUp) + 0.5f);
            touched.clear();
            director.getEventDispatcher().dispatchTouchBegan(0, view->toDesignPoint(hostPixel));
            director.getEventDispatcher().dispatchTouchEnded(0, view->toDesignPoint(hostPixel));
            ASSERT_EQ(touched.size(), 1u);
            EXPECT_TRUE(m.rect.containsPoint(touched[0]))
                << "pixel " << pixelX << "," << pixelYUp << " reached " << touched[0].x << ","
                << touched[0].y;
        }
    }
}

} // namespace
