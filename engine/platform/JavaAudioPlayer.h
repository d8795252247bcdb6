// JavaAudioPlayer: the engine's audio player on a phone, calling static methods of the app's class
// com.brelk.jni.NativeAudio, which an app implements with its platform's players (SoundPool for
// effects, MediaPlayer for music). File names go to Java as the game gives them: asset names
// relative to the asset root.
//
// The Java methods (all static):
//   void preloadMusic(String file)         void playMusic(String file, boolean loop)
//   void stopMusic(boolean releaseData)    void pauseMusic()        void resumeMusic()
//   boolean isMusicPlaying()
//   void preloadEffect(String file)        int playEffect(String file, boolean loop, float pitch,
//                                                         float pan, float gain)  (0: nothing plays)
//   void stopEffect(int id)                void pauseAllEffects()   void resumeAllEffects()
//
// The player keeps the engine's rules itself, so an app's Java side stays simple: resumeMusic reaches
// Java only for music that pauseMusic paused, resumeAllEffects only after pauseAllEffects, pausing
// what is not playing does nothing, pitch, pan and gain arrive clamped, and an id below 1 from Java
// counts as 0. A missing class or method costs one log line and that call is silence; the game goes
// on. Create it on a thread that Java started; every call then comes from the main (GL) thread.
#pragma once

#include "engine/platform/AudioPlayer.h"
#include "engine/platform/JavaStaticClass.h"

#include <memory>

namespace engine {

class JavaAudioPlayer : public AudioPlayer {
public:
    static constexpr const char* kClassName = "com/brelk/jni/NativeAudio";

    // Null when no Java VM is there. A player whose class is missing is silent (logged once).
    static std::unique_ptr<JavaAudioPlayer> create();
    JavaAudioPlayer();
    ~JavaAudioPlayer() override;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& file) override;
    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(uint32_t effectId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    bool isAvailable() const { return class_.isFound(); }
    // The music last started (playing or paused), "" once stopped or before any; and whether it is
    // paused. What the player asked of Java, whether Java could play it or not.
    const std::string& getCurrentMusic() const { return currentMusic_; }
    bool isMusicPaused() const { return music_ == MusicState::Paused; }

private:
    enum class MusicState { None, Playing, Paused, Stopped };

    void callVoid(const char* name, const char* signature, ...);
    // Calls the static void method `name` with `file` as a Java string, then `rest`, on one JNIEnv.
    template <typename... Rest>
    void callWithFile(const char* name, const char* signature, const std::string& file, Rest... rest);

    // Mutable: isMusicPlaying() looks up its method on first use.
    mutable JavaStaticClass class_{kClassName};
    MusicState music_ = MusicState::None;
    std::string currentMusic_;
    bool effectsPaused_ = false;
};

} // namespace engine
