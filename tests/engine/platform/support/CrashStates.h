// CrashStates: the numbered store states that the settings crash test's child saves and its parent
// checks. Every key is derived from the state's number, so a store mixed from two saves shows.
#pragma once

#include "engine/platform/SettingsStore.h"

#include <cstdint>

namespace platform_test {

inline void setCrashState(engine::SettingsStore& store, int32_t n) {
    store.setInt("gold", n);
    store.setInt("bullet_2", n ^ 0x55555555);
    store.setInt("bullet_3", -n);
    store.setBool("music_enabled", n % 2 == 0);
    store.setBool("sound_enabled", n % 3 == 0);
}

// True when the store holds exactly state n.
inline bool holdsCrashState(const engine::SettingsStore& store, int32_t n) {
    return store.getInt("gold", ~n) == n && store.getInt("bullet_2", ~n) == (n ^ 0x55555555) &&
           store.getInt("bullet_3", ~n) == -n && store.getBool("music_enabled", n % 2 != 0) == (n % 2 == 0) &&
           store.getBool("sound_enabled", n % 3 != 0) == (n % 3 == 0);
}

} // namespace platform_test
