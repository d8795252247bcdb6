// WindowDriver: the command interpreter's hold on the windowed game (engine::SdlHost): `step` runs
// real frames of the window (mouse and keyboard keep working meanwhile), touches join the window's
// own input, and the audio state comes from the mirrored player.
//
// Recording listens to the host rather than to the commands, so that the mouse, the keyboard, the
// window's focus and its close button are recorded as well as the commands, each at the frame in
// which the host dispatched it.
#pragma once

#include "desktop/automation/GameDriver.h"

namespace engine {
class SdlHost;
}

class MirroredAudioPlayer;

class WindowDriver : public GameDriver {
public:
    // Both must outlive the driver; the driver installs itself as the host's input observer.
    WindowDriver(engine::SdlHost& host, const MirroredAudioPlayer& audio);

    void step(int frames) override;
    void touchDown(engine::Vec2 point) override;
    void touchMove(engine::Vec2 point) override;
    void touchUp(engine::Vec2 point) override;
    void touchCancel(engine::Vec2 point) override;
    void tap(engine::Vec2 point) override;
    void keyBack() override;
    void enterBackground() override;
    void enterForeground() override;
    void requestQuit() override;
    std::string screenshot(const std::string& path) override;

    uint64_t frame() const override;
    double time() const override;
    float frameInterval() const override;
    const engine::RecordingAudioPlayer* audio() const override;
    const engine::GlesRenderer* glesRenderer() const override;
    void setRecorder(InputRecorder* recorder) override { recorder_ = recorder; }

private:
    engine::SdlHost& host_;
    const MirroredAudioPlayer& audio_;
    InputRecorder* recorder_ = nullptr;
};
