// MisuseLog: calls that cannot be right (out of order, from the wrong thread, with arguments no
// caller could mean) are ignored by whoever receives them, and each kind is logged once, the first
// time it happens: a host with a fault hears of it without a line per frame, and the game goes on.
//
// The receiver keeps one MisuseLog with kinds of its own (an enum of at most 64 values) and writes
// the line itself when first() says so:
//     if (misuse.first(Kind::BadSize)) logDebug("device", "surfaceChanged(%d, %d): ...", w, h);
// first() may be called from any thread (a call from a wrong thread reports itself).
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class MisuseLog {
public:
    // True for the first report of `kind` since the log was made, false after that.
    template <typename Kind> bool first(Kind kind) { return firstOf(static_cast<unsigned>(kind)); }

private:
    static uint64_t bit(unsigned kind) { return kind < 64 ? uint64_t{1} << kind : 0; }
    bool firstOf(unsigned kind) {
        const uint64_t mask = bit(kind);
        return mask != 0 && (reported_.fetch_or(mask) & mask) == 0;
    }

    std::atomic<uint64_t> reported_{0};
};

} // namespace engine
