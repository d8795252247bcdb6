// FrameAnimation: the frame animations of the actors, made from the frames that exist.
// A missing picture never makes an empty (zero-length) animation: with no frame at all there is no
// animation, and the caller shows nothing or waits instead.
#pragma once

#include <vector>

namespace engine {
class Animate;
class SpriteFrame;
} // namespace engine

// An Animate of `frames`, `delay` each, once, showing again the frame from before at its end; null
// when `frames` is empty.
engine::Animate* restoringAnimate(const std::vector<engine::SpriteFrame*>& frames, float delay);
