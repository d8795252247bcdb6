/*
 * Stands in for a sound device by logging each command and updating a small model of what would be
 * playing. Commands go through record, which bounds the log, and then adjust the music fields or
 * the looping and paused effect tables. Whether a file counts as playing depends on
 * Assets::exists, so the asset source must be in place before anything is played.
 */
#include "engine/backend/headless/RecordingAudioPlayer.h"

#include "engine/platform/Assets.h"

namespace engine {

// Returns the new entry so the caller can fill in its other arguments; use the reference at once,
// as later calls may evict that entry.
RecordingAudioPlayer::Call& RecordingAudioPlayer::record(const char* name, const std::string& file) {
    ++callCount_;
    // Evicts before appending, so call 4097 drops the first and the size stays at 4096 while
    // callCount_ goes on rising.
    if (calls_.size() == kKeptCalls) {
        calls_.pop_front();
    }
    Call& call = calls_.emplace_back();
    call.name = name;
    call.file = file;
    return call;
}

void RecordingAudioPlayer::preloadMusic(const std::string& file) {
    record("preloadMusic", file);
}

void RecordingAudioPlayer::playMusic(const std::string& file, bool loop) {
    record("playMusic", file).loop = loop;
    const bool playable = Assets::exists(file);
    // A missing file still replaces the previous music, leaving none current.
    currentMusic_ = playable ? file : std::string();
    musicLooping_ = playable && loop;
    musicPaused_ = false;
}

void RecordingAudioPlayer::stopMusic(bool releaseData) {
    record("stopMusic").releaseData = releaseData;
    currentMusic_.clear();
    musicLooping_ = false;
    musicPaused_ = false;
}

void RecordingAudioPlayer::pauseMusic() {
    record("pauseMusic");
    // With no current music there is nothing to pause, so the flag stays false.
    if (!currentMusic_.empty()) {
        musicPaused_ = true;
    }
}

void RecordingAudioPlayer::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

bool RecordingAudioPlayer::isMusicPlaying() const {
    return !currentMusic_.empty() && !musicPaused_;
}

void RecordingAudioPlayer::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
}

uint32_t RecordingAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    uint32_t id = 0;
    if (Assets::exists(file)) {
        // Incremented first, so ids start at 1 and 0 is left to mean that nothing played.
        id = ++lastEffectId_;
        ++playCounts_[file];
        if (loop) {
            loopingFiles_.emplace(id, file);
        }
    }
    Call& call = record("playEffect", file);
    call.loop = loop;
    call.id = id;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    return id;
}

void RecordingAudioPlayer::stopEffect(uint32_t effectId) {
    record("stopEffect").id = effectId;
    loopingFiles_.erase(effectId);
    pausedEffects_.erase(effectId);
}

void RecordingAudioPlayer::pauseAllEffects() {
    record("pauseAllEffects");
    for (const auto& playing : loopingFiles_) {
        // Only loops are tracked, so one-shots never appear as paused, nor does a loop started
        // after this call.
        pausedEffects_.insert(playing.first);
    }
}

void RecordingAudioPlayer::resumeAllEffects() {
    record("resumeAllEffects");
    pausedEffects_.clear();
}

int RecordingAudioPlayer::timesPlayed(const std::string& file) const {
    const auto found = playCounts_.find(file);
    return found == playCounts_.end() ? 0 : found->second;
}

bool RecordingAudioPlayer::isEffectPaused(uint32_t effectId) const {
    return pausedEffects_.count(effectId) != 0;
}

// Leaves lastEffectId_ alone, so new ids do not collide with loops still playing; reset can
// restart it because it drops those loops too.
void RecordingAudioPlayer::clear() {
    calls_.clear();
    callCount_ = 0;
    playCounts_.clear();
}

void RecordingAudioPlayer::reset() {
    clear();
    currentMusic_.clear();
    musicLooping_ = false;
    musicPaused_ = false;
    loopingFiles_.clear();
    pausedEffects_.clear();
    lastEffectId_ = 0;
}

} // namespace engine
