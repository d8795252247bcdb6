// PagePacker: where rectangles go on a square texture page, bottom-left first along a skyline (the
// top edge of what is placed so far, as runs of one height). Pictures arrive one at a time and stay
// where they are put, so the packer places each as it comes; a page whose pictures have all gone
// starts empty again (reset). Pure bookkeeping: no GL here.
#pragma once

#include <optional>
#include <vector>

namespace engine {

class PagePacker {
public:
    struct Spot {
        int x = 0;
        int y = 0;
    };

    explicit PagePacker(int side = 0) { reset(side); }

    // Forgets every placement; the page is `side` texels square.
    void reset(int side);
    int getSide() const { return side_; }
    // Where a `width` x `height` rectangle goes (its lower corner in the page's texel rows and columns),
    // or nothing when it does not fit any more. Sides below 1 never fit.
    std::optional<Spot> place(int width, int height);
    // Texels covered by placements so far.
    long long getUsedArea() const { return used_; }

private:
    struct Run {
        int x;
        int top; // rows below this are taken
        int width;
    };

    int side_ = 0;
    long long used_ = 0;
    std::vector<Run> skyline_;
};

} // namespace engine
