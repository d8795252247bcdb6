/*
 * Plays music and effects by passing requests to the page's window.gardenAudio object. Sounds are
 * known to the page by file name: ensureLoaded reads a file through Assets and hands its bytes
 * over once, and loaded_ remembers which names were sent. Music and effects share that set, so a
 * file preloaded for one is ready for the other.
 */
#include "engine/backend/web/WebAudioPlayer.h"

#include "engine/platform/Assets.h"

#include <algorithm>
#include <emscripten/emscripten.h>

// The page's side (web/audio.js). Every call is safe before the page made its audio object: the
// player then plays nothing.
// clang-format off
EM_JS(void, gs_audio_load, (const char* name, const uint8_t* bytes, int size), {
    if (window.gardenAudio) window.gardenAudio.load(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, gs_audio_release, (const char* name), {
    if (window.gardenAudio) window.gardenAudio.release(UTF8ToString(name));
});
EM_JS(void, gs_audio_play_music, (const char* name, int loop), {
    if (window.gardenAudio) window.gardenAudio.playMusic(UTF8ToString(name), loop != 0);
});
EM_JS(void, gs_audio_stop_music, (), {
    if (window.gardenAudio) window.gardenAudio.stopMusic();
});
EM_JS(void, gs_audio_pause_music, (), {
    if (window.gardenAudio) window.gardenAudio.pauseMusic();
});
EM_JS(void, gs_audio_resume_music, (), {
    if (window.gardenAudio) window.gardenAudio.resumeMusic();
});
// Gives 0 as well when the page has no audio object yet.
EM_JS(int, gs_audio_music_playing, (), {
    return window.gardenAudio && window.gardenAudio.musicPlaying() ? 1 : 0;
});
// The id is chosen by the caller, so gs_audio_stop_effect can name the effect later without the
// page returning a handle.
EM_JS(void, gs_audio_play_effect, (uint32_t id, const char* name, int loop, float pitch, float pan, float gain), {
    if (window.gardenAudio) window.gardenAudio.playEffect(id, UTF8ToString(name), loop != 0, pitch, pan, gain);
});
EM_JS(void, gs_audio_stop_effect, (uint32_t id), {
    if (window.gardenAudio) window.gardenAudio.stopEffect(id);
});
EM_JS(void, gs_audio_pause_effects, (), {
    if (window.gardenAudio) window.gardenAudio.pauseEffects();
});
EM_JS(void, gs_audio_resume_effects, (), {
    if (window.gardenAudio) window.gardenAudio.resumeEffects();
});
// clang-format on

namespace engine {

WebAudioPlayer::~WebAudioPlayer() {
    gs_audio_stop_music();
    gs_audio_pause_effects();
}

bool WebAudioPlayer::ensureLoaded(const std::string& file) {
    if (loaded_.contains(file)) {
        return true;
    }
    const auto bytes = Assets::read(file);
    // A missing and an empty file fail alike and are not recorded, so the next request tries to
    // read the file again.
    if (!bytes || bytes->empty()) {
        return false;
    }
    // The bytes are a local buffer; the page's slice() copies them out of the heap during the
    // call, so they may go when this returns.
    gs_audio_load(file.c_str(), bytes->data(), int(bytes->size()));
    loaded_.insert(file);
    return true;
}

void WebAudioPlayer::preloadMusic(const std::string& file) {
    ensureLoaded(file);
}

void WebAudioPlayer::playMusic(const std::string& file, bool loop) {
    // Stopping comes before loading, so the old music ends even if the new file cannot be read.
    gs_audio_stop_music();
    musicFile_ = file;
    if (!ensureLoaded(file)) {
        return; // a missing file replaces the music with silence
    }
    gs_audio_play_music(file.c_str(), loop ? 1 : 0);
}

void WebAudioPlayer::stopMusic(bool releaseData) {
    gs_audio_stop_music();
    // The erase both tests and clears the entry, so a load is released once: a second call, or a
    // file that failed to load, finds nothing to erase. Playing the file again, as music or
    // effect, reads it anew.
    if (releaseData && !musicFile_.empty() && loaded_.erase(musicFile_) > 0) {
        gs_audio_release(musicFile_.c_str());
    }
}

void WebAudioPlayer::pauseMusic() {
    gs_audio_pause_music();
}

void WebAudioPlayer::resumeMusic() {
    gs_audio_resume_music();
}

bool WebAudioPlayer::isMusicPlaying() const {
    return gs_audio_music_playing() != 0;
}

void WebAudioPlayer::preloadEffect(const std::string& file) {
    ensureLoaded(file);
}

uint32_t WebAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!ensureLoaded(file)) {
        // 0 tells the caller that nothing was started; no id is used up.
        return 0;
    }
    const uint32_t id = nextEffectId_++;
    // Outside the ranges the interface gives, and not numbers, come to the nearest sound value.
    const auto clamp = [](float value, float low, float high, float otherwise) {
        // Only NaN differs from itself, and std::clamp would pass it through unchanged. A pitch of
        // 8 becomes 4, while a NaN pitch becomes 1.
        return value == value ? std::clamp(value, low, high) : otherwise;
    };
    gs_audio_play_effect(id, file.c_str(), loop ? 1 : 0, clamp(pitch, 0.25f, 4.0f, 1.0f),
                         clamp(pan, -1.0f, 1.0f, 0.0f), clamp(gain, 0.0f, 1.0f, 1.0f));
    // The page reports nothing back, so the id means only that the file was loaded and the request
    // passed on.
    return id;
}

void WebAudioPlayer::stopEffect(uint32_t effectId) {
    gs_audio_stop_effect(effectId);
}

void WebAudioPlayer::pauseAllEffects() {
    gs_audio_pause_effects();
}

void WebAudioPlayer::resumeAllEffects() {
    gs_audio_resume_effects();
}

} // namespace engine
