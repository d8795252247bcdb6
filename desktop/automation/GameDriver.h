// GameDriver: what the command interpreter needs from a running game, whatever hosts it: the
// headless host (virtual time) or the window (real time). Input is in design points and, as in both
// hosts, takes effect at the start of the next frame; background and foreground act at once.
//
// A driver with a recorder set writes every input to it as it takes effect (see InputRecorder), so
// that the recording replays headless to the same state.
#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <string>

namespace engine {
class GlesRenderer;
class RecordingAudioPlayer;
} // namespace engine

class InputRecorder;

class GameDriver {
public:
    virtual ~GameDriver() = default;

    // Runs `frames` frames (fewer when the game ends meanwhile).
    virtual void step(int frames) = 0;
    virtual void touchDown(engine::Vec2 point) = 0;
    virtual void touchMove(engine::Vec2 point) = 0;
    virtual void touchUp(engine::Vec2 point) = 0;
    virtual void touchCancel(engine::Vec2 point) = 0;
    // Down, one frame, up: returns after that frame, with the up dispatched in the next one.
    virtual void tap(engine::Vec2 point) = 0;
    virtual void keyBack() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The window's close: the game's own exit path, which saves and ends.
    virtual void requestQuit() = 0;
    // Writes the running scene as a PNG file; an error message, or empty on success.
    virtual std::string screenshot(const std::string& path) = 0;

    // Frames run so far, and their time in seconds.
    virtual uint64_t frame() const = 0;
    virtual double time() const = 0;
    virtual float frameInterval() const = 0;
    // What the game asked of the audio player, or null when the driver cannot tell.
    virtual const engine::RecordingAudioPlayer* audio() const = 0;
    // Not owned; null stops recording.
    virtual void setRecorder(InputRecorder* recorder) = 0;
    // The OpenGL ES 2.0 renderer that draws the frames, or null when another one does.
    virtual const engine::GlesRenderer* glesRenderer() const { return nullptr; }
};
