/*
 * Builds frame lists and keeps their frames alive as long as the list exists. Named lists are
 * checked, looked up in the cache and then passed to the same factory as ready-made ones. init()
 * takes one reference per stored entry, and the destructor gives each back.
 */
#include "engine/2d/Animation.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// True when the pattern holds exactly one conversion, and it takes an int (flags, width and
// precision allowed; "%%" is literal). Anything else would be undefined behaviour in snprintf.
bool isIntPattern(const char* pattern) {
    int conversions = 0;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        // In "%03d" this skips the flag 0, the next loop the width 3, and d remains as the
        // conversion.
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        // The end of the string is tested first because strchr also finds the terminating null.
        // Length modifiers and "*" are refused here, so "%ld" fails.
        if (*p == '\0' || std::strchr("dixX", *p) == nullptr) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerFrame, loops);
}

Animation* Animation::createWithFrameNames(const char* pattern, int first, int last, float delayPerFrame,
                                           unsigned loops) {
    if (pattern == nullptr || !isIntPattern(pattern)) {
        logDebug("engine", "frame name pattern \"%s\" needs exactly one integer conversion",
                 pattern != nullptr ? pattern : "");
        return nullptr;
    }
    std::vector<SpriteFrame*> frames;
    char name[256];
    for (int i = first; i <= last; ++i) {
        // snprintf cuts a name at 255 characters, so a longer one is looked up in its shortened
        // form.
        std::snprintf(name, sizeof name, pattern, i);
        if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(name)) {
            frames.push_back(frame);
        }
    }
    return create(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    // Refuses NaN, infinite and negative delays before any frame is retained; a delay of 0 is
    // accepted.
    if (!std::isfinite(delayPerFrame) || delayPerFrame < 0) {
        return false;
    }
    for (SpriteFrame* frame : frames) {
        if (frame != nullptr) {
            frame->retain();
            frames_.push_back(frame);
        }
    }
    delay_ = delayPerFrame;
    loops_ = loops;
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) {
        frame->release();
    }
}

float Animation::getDuration() const {
    // Multiplied in double and rounded once: 6 frames of 0.1 s in 2 loops last 1.2 s. An empty
    // list or zero loops gives 0.
    return static_cast<float>(double(frames_.size()) * double(delay_) * double(loops_));
}

} // namespace engine
