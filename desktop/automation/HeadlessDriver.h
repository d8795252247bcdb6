// HeadlessDriver: the command interpreter's hold on a headless game (engine::HeadlessHost): virtual
// time at the host's frame interval, the recording audio player, pixels only for screenshots, unless
// the OpenGL ES 2.0 renderer is set: then every frame is drawn through it offscreen, as on a device.
// Inputs are recorded when they are issued, which is when the host takes them in.
#pragma once

#include "desktop/automation/GameDriver.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"

class Command;
class GlesPictures;

class HeadlessDriver : public GameDriver {
public:
    // The host must outlive the driver.
    explicit HeadlessDriver(engine::HeadlessHost& host) : host_(host), audio_(host.getAudio()) {}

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
    void setRecorder(InputRecorder* recorder) override { recorder_ = recorder; }
    const engine::GlesRenderer* glesRenderer() const override;
    // Screenshots through the OpenGL ES 2.0 renderer (not owned; null: the software renderer).
    void setGlesPictures(GlesPictures* gles) { gles_ = gles; }

private:
    void record(const Command& input, uint64_t framesTaken = 0);
    // The frame just run, drawn through GLES when it is set.
    void drawFrame();

    engine::HeadlessHost& host_;
    const engine::RecordingAudioPlayer& audio_;
    InputRecorder* recorder_ = nullptr;
    GlesPictures* gles_ = nullptr;
};
