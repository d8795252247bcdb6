#include "engine/backend/gles/PagePacker.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine {

void PagePacker::reset(int side) {
    side_ = std::max(0, side);
    used_ = 0;
    skyline_.clear();
    if (side_ > 0) {
        skyline_.push_back(Run{0, 0, side_});
    }
}

std::optional<PagePacker::Spot> PagePacker::place(int width, int height) {
    if (width < 1 || height < 1 || width > side_ || height > side_) {
        return std::nullopt;
    }
    // Of the spots where the rectangle's left edge meets a run, the lowest, then the one that leaves
    // the least room wasted under it, then the leftmost.
    size_t best = SIZE_MAX;
    int bestTop = INT_MAX;
    long long bestWaste = LLONG_MAX;
    for (size_t i = 0; i < skyline_.size(); ++i) {
        const int x = skyline_[i].x;
        if (x + width > side_) {
            break;
        }
        int top = 0;
        long long waste = 0;
        int covered = 0;
        for (size_t j = i; j < skyline_.size() && covered < width; ++j) {
            top = std::max(top, skyline_[j].top);
            covered += skyline_[j].width;
        }
        if (top + height > side_) {
            continue;
        }
        covered = 0;
        for (size_t j = i; j < skyline_.size() && covered < width; ++j) {
            const int span = std::min(skyline_[j].width, width - covered);
            waste += static_cast<long long>(span) * (top - skyline_[j].top);
            covered += span;
        }
        if (top < bestTop || (top == bestTop && waste < bestWaste)) {
            best = i;
            bestTop = top;
            bestWaste = waste;
        }
    }
    if (best == SIZE_MAX) {
        return std::nullopt;
    }
    const Spot spot{skyline_[best].x, bestTop};
    // The new run replaces what it covers; a run it covers in part keeps its right-hand rest.
    const int right = spot.x + width;
    size_t end = best;
    while (end < skyline_.size() && skyline_[end].x + skyline_[end].width <= right) {
        ++end;
    }
    if (end < skyline_.size() && skyline_[end].x < right) {
        skyline_[end].width -= right - skyline_[end].x;
        skyline_[end].x = right;
    }
    skyline_.erase(skyline_.begin() + static_cast<long>(best), skyline_.begin() + static_cast<long>(end));
    skyline_.insert(skyline_.begin() + static_cast<long>(best), Run{spot.x, bestTop + height, width});
    // Neighbours of one height become one run.
    for (size_t i = 1; i < skyline_.size();) {
        if (skyline_[i - 1].top == skyline_[i].top) {
            skyline_[i - 1].width += skyline_[i].width;
            skyline_.erase(skyline_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    used_ += static_cast<long long>(width) * height;
    return spot;
}

} // namespace engine
