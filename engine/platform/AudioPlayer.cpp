#include "engine/platform/AudioPlayer.h"

namespace engine {

namespace {

// What plays when no host installed a player: nothing, by the same rules as every back end.
class SilentAudioPlayer final : public AudioPlayer {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void preloadEffect(const std::string&) override {}
    uint32_t playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(uint32_t) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

AudioPlayer*& installed() {
    static AudioPlayer* player = nullptr;
    return player;
}

} // namespace

AudioPlayer& AudioPlayer::instance() {
    // Never destroyed: a sound asked for from a late destructor still finds a player.
    static AudioPlayer* silent = new SilentAudioPlayer();
    AudioPlayer* player = installed();
    return player != nullptr ? *player : *silent;
}

void AudioPlayer::setInstance(AudioPlayer* player) {
    installed() = player;
}

} // namespace engine
