// The page packer: every placement inside the page and clear of every other, a rectangle that no
// longer fits refused (never placed over another), and a reset page as good as new.
#include "engine/backend/gles/PagePacker.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::PagePacker;

struct Placed {
    int x, y, width, height;
};

// The bounds are half-open, so rectangles that only share an edge do not overlap: one at x 0 of
// width 32 and one at x 32 give 32 < 32, which is false.
bool overlap(const Placed& a, const Placed& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(PagePackerTest, PlacementsStayInsideThePageAndApart) {
    struct Case {
        const char* name;
        int side;
        std::vector<std::pair<int, int>> sizes; // repeated until the page refuses them all
        double filled;                          // at least this share of the page, then
    };
    // A share of 1.0 allows no gap at all: the 256 page must take 64 squares of 32 x 32, 65536
    // pixels in total. The mixed shapes need only 0.8 of 512 x 512, about 209715 pixels.
    const Case cases[] = {
        {"squares", 256, {{32, 32}}, 1.0},
        {"mixed shapes", 512, {{100, 20}, {7, 90}, {64, 64}, {3, 3}, {130, 41}}, 0.8},
        {"tall and flat", 300, {{299, 5}, {5, 299}, {40, 40}}, 0.25},
        {"the whole page", 64, {{64, 64}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagePacker packer(c.side);
        std::vector<Placed> placed;
        long long area = 0;
        // Ends after a whole round in which every size was refused. One refusal only moves on to
        // the next size, since a smaller or differently shaped rectangle may still fit.
        for (bool progress = true; progress;) {
            progress = false;
            for (const auto& [width, height] : c.sizes) {
                const auto spot = packer.place(width, height);
                if (!spot) {
                    continue;
                }
                progress = true;
                const Placed p{spot->x, spot->y, width, height};
                EXPECT_GE(p.x, 0);
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.x + width, c.side);
                EXPECT_LE(p.y + height, c.side);
                for (const Placed& other : placed) {
                    ASSERT_FALSE(overlap(p, other)) << p.x << "," << p.y << " " << width << "x" << height;
                }
                placed.push_back(p);
                area += static_cast<long long>(width) * height;
            }
        }
        // The used area is the sum of the placed sizes; gaps between them do not count.
        EXPECT_EQ(packer.getUsedArea(), area);
        EXPECT_GE(double(area), c.filled * c.side * c.side);
    }
}

TEST(PagePackerTest, WhatCannotFitIsRefusedAndAResetPageStartsOver) {
    PagePacker packer(100);
    EXPECT_FALSE(packer.place(101, 1));
    EXPECT_FALSE(packer.place(1, 101));
    EXPECT_FALSE(packer.place(0, 10));
    EXPECT_FALSE(packer.place(10, -1));
    ASSERT_TRUE(packer.place(100, 60));
    // The first placement leaves 40 rows, so a height of 41 is refused and 40 fits exactly. The
    // refusal must not use up any of that space.
    EXPECT_FALSE(packer.place(50, 41));
    const auto below = packer.place(50, 40);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->y, 60);
    packer.reset(100);
    EXPECT_EQ(packer.getUsedArea(), 0);
    // A rectangle as large as the page fits only if the reset forgot both earlier placements.
    const auto corner = packer.place(100, 100);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->x, 0);
    EXPECT_EQ(corner->y, 0);
}

} // namespace
