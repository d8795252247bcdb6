/*
 * Passes the audio commands to two players with the same arguments, first the recording one, then
 * the real one, so that both follow the same course. What the caller gets back, an effect id or
 * whether music plays, comes from the real player. The two number their effects separately, so
 * playEffect() notes which ids belong together and stopEffect() looks the pair up.
 */
#include "desktop/MirroredAudioPlayer.h"

void MirroredAudioPlayer::preloadMusic(const std::string& file) {
    record_.preloadMusic(file);
    player_.preloadMusic(file);
}

void MirroredAudioPlayer::playMusic(const std::string& file, bool loop) {
    record_.playMusic(file, loop);
    player_.playMusic(file, loop);
}

void MirroredAudioPlayer::stopMusic(bool releaseData) {
    record_.stopMusic(releaseData);
    player_.stopMusic(releaseData);
}

void MirroredAudioPlayer::pauseMusic() {
    record_.pauseMusic();
    player_.pauseMusic();
}

void MirroredAudioPlayer::resumeMusic() {
    record_.resumeMusic();
    player_.resumeMusic();
}

bool MirroredAudioPlayer::isMusicPlaying() const {
    return player_.isMusicPlaying();
}

void MirroredAudioPlayer::preloadEffect(const std::string& file) {
    record_.preloadEffect(file);
    player_.preloadEffect(file);
}

uint32_t MirroredAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                         float gain) {
    const uint32_t recordId = record_.playEffect(file, loop, pitch, pan, gain);
    const uint32_t id = player_.playEffect(file, loop, pitch, pan, gain);
    // Only looping effects can still be stopped later; one-shots need no entry.
    if (loop && id != 0 && recordId != 0) {
        // If the real player returns 7 and the record 3, the map holds 7 -> 3.
        recordIds_[id] = recordId;
    }
    return id;
}

void MirroredAudioPlayer::stopEffect(uint32_t effectId) {
    // One-shots have no entry, so their stop reaches the real player alone.
    if (const auto found = recordIds_.find(effectId); found != recordIds_.end()) {
        record_.stopEffect(found->second);
        recordIds_.erase(found);
    }
    player_.stopEffect(effectId);
}

void MirroredAudioPlayer::pauseAllEffects() {
    record_.pauseAllEffects();
    player_.pauseAllEffects();
}

void MirroredAudioPlayer::resumeAllEffects() {
    record_.resumeAllEffects();
    player_.resumeAllEffects();
}
