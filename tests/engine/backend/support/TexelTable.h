// TexelTable: the cases every renderer must draw texel-exact, on a coordinate texture whose red channel
// is the texel's column and whose green channel is its row. Each case shows one sprite at one design
// point per pixel (no scaling), with its edges on pixel boundaries, so that the texel that a pixel
// shows is known exactly: the pixel's centre mapped back through the sprite's transform.
//
// Shared by the tests of each renderer; header-only, the tests of a folder include it.
#pragma once

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

struct TexelCase {
    const char* name;
    int textureWidth;
    int textureHeight;
    // The frame: where the picture lies in the texture (its size as shown) and whether it is stored
    // turned a quarter clockwise.
    engine::Rect rect;
    bool rotated;
    // The sprite: position of its centre, x scale (-1 mirrors) and rotation in degrees.
    engine::Vec2 position;
    float scaleX;
    float rotation;
};

// Odd sizes stand at half points so that their edges fall on pixel boundaries.
inline const TexelCase kTexelCases[] = {
    {"upright frame at 110 of a 178 wide sheet", 178, 96, {110, 7, 31, 23}, false, {100.5f, 100.5f}, 1, 0},
    {"frame in a power-of-two sheet", 256, 128, {37, 50, 64, 32}, false, {300, 100}, 1, 0},
    {"small rotated frame", 178, 96, {110, 40, 6, 4}, true, {500, 100}, 1, 0},
    {"rotated frame of odd size", 178, 96, {131, 40, 29, 17}, true, {600.5f, 100.5f}, 1, 0},
    {"mirrored sprite", 178, 96, {110, 7, 31, 23}, false, {100.5f, 300.5f}, -1, 0},
    {"mirrored rotated frame", 178, 96, {131, 40, 29, 17}, true, {200.5f, 300.5f}, -1, 0},
    {"sprite turned 90 degrees", 178, 96, {110, 7, 31, 23}, false, {300.5f, 300.5f}, 1, 90},
    {"sprite turned 180 degrees", 178, 96, {110, 7, 31, 23}, false, {400.5f, 300.5f}, 1, 180},
    {"mirrored sprite turned 270 degrees", 256, 128, {37, 50, 64, 32}, false, {550, 300}, -1, 270},
};

// Texel (x, y) is red x, green y, blue 77, opaque (premultiplying changes nothing).
inline engine::Texture* makeCoordinateTexture(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 77;
            p[3] = 255;
        }
    }
    return engine::Texture::createWithPixels("coordinates", width, height, std::move(pixels));
}

// The case's sprite (autoreleased), not yet added anywhere.
inline engine::Sprite* makeTexelSprite(const TexelCase& c) {
    engine::Texture* texture = makeCoordinateTexture(c.textureWidth, c.textureHeight);
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(texture, c.rect, c.rotated, engine::Vec2(), c.rect.size);
    if (frame == nullptr) {
        return nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(c.position);
    sprite->setScaleX(c.scaleX);
    sprite->setRotation(c.rotation);
    return sprite;
}

struct TexelCheck {
    int pixels = 0; // pixels inside the sprite
    int wrong = 0;
    std::string first; // the first few wrong pixels, for the failure message
};

// Compares every pixel that the sprite covers with the texel it must show. `rgba` is the canvas
// (width x height, top row first) on which one design point is one pixel.
inline TexelCheck checkTexels(const TexelCase& c, const engine::Sprite* sprite,
                              const std::vector<uint8_t>& rgba, int width, int height) {
    TexelCheck check;
    const engine::Rect box = sprite->getBoundingBox();
    const float w = c.rect.size.width;
    const float h = c.rect.size.height;
    for (int py = int(std::floor(box.getMinY())); py < int(std::ceil(box.getMaxY())); ++py) {
        for (int px = int(std::floor(box.getMinX())); px < int(std::ceil(box.getMaxX())); ++px) {
            if (px < 0 || py < 0 || px >= width || py >= height) {
                continue;
            }
            const engine::Vec2 node = sprite->convertToNodeSpace({float(px) + 0.5f, float(py) + 0.5f});
            const int column = int(std::floor(node.x));
            const int rowFromTop = int(std::floor(h - node.y));
            if (column < 0 || rowFromTop < 0 || column >= int(w) || rowFromTop >= int(h)) {
                continue;
            }
            // A frame stored turned a quarter clockwise keeps picture pixel (column, row) at stored
            // (h - 1 - row, column).
            const int tx = int(c.rect.origin.x) + (c.rotated ? int(h) - 1 - rowFromTop : column);
            const int ty = int(c.rect.origin.y) + (c.rotated ? column : rowFromTop);
            const uint8_t* p = &rgba[(size_t(height - 1 - py) * size_t(width) + size_t(px)) * 4];
            ++check.pixels;
            if (p[0] != uint8_t(tx) || p[1] != uint8_t(ty) || p[2] != 77) {
                if (++check.wrong <= 4) {
                    check.first += " (" + std::to_string(px) + "," + std::to_string(py) + ") shows texel " +
                                   std::to_string(p[0]) + "," + std::to_string(p[1]) + " instead of " +
                                   std::to_string(tx) + "," + std::to_string(ty) + ";";
                }
            }
        }
    }
    return check;
}

// Expects every pixel of each sprite (the one made from the case of the same index) to show exactly its
// texel on the canvas.
inline void expectEveryPixelShowsItsTexel(const std::vector<engine::Sprite*>& sprites,
                                          const std::vector<uint8_t>& rgba, int width, int height) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        const TexelCase& c = kTexelCases[i];
        const TexelCheck check = checkTexels(c, sprites[i], rgba, width, height);
        EXPECT_EQ(check.pixels, int(c.rect.size.width * c.rect.size.height)) << c.name;
        EXPECT_EQ(check.wrong, 0) << c.name << ":" << check.first;
    }
}

} // namespace test
