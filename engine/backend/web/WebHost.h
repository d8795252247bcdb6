// WebHost: runs the game in a web page. The page is one more GL surface for the device host: its
// canvas's WebGL 1 context is the surface (its size in device pixels, the device pixel ratio
// included), requestAnimationFrame's times are the frame times, pointer events are touches by
// pointer id, Escape is the back key, a hidden page is the app in the background and a page shown
// again is the foreground. Sound goes to Web Audio (WebAudioPlayer).
//
// The page (web/page.js) makes the files ready before start(): the asset pack under `assetRoot` and
// the settings folder `dataDir`, a folder that the page keeps in IndexedDB. Each time the store has
// been written (the game saves) the host asks the page to copy the folder into IndexedDB, and once
// more when the page is hidden, so a reload or a closed tab keeps what was saved.
//
// A lost WebGL context (the browser's GPU process went away, or WEBGL_lose_context) stops drawing; a
// restored one is a new surface: the renderer makes its objects again and textures upload again.
// All calls come from the page's one thread.
#pragma once

#include "engine/backend/device/DeviceHost.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GlesSurfaceRenderer;

class WebHost {
public:
    struct Options {
        // The canvas, as a CSS selector.
        std::string canvas = "#canvas";
        std::string assetRoot = "/assets";
        std::string dataDir = "/data";
        unsigned seed = 1;
    };
    enum class StartResult { Started, NoWebGL, NoGame };

    // The pointer events the page passes on.
    enum class PointerKind : int { Down = 0, Move = 1, Up = 2, Cancel = 3 };

    explicit WebHost(Options options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Makes the WebGL context and starts the game on it.
    StartResult start(int width, int height);
    // The canvas's size in device pixels.
    void resize(int width, int height);
    // One frame at `milliseconds` (requestAnimationFrame's clock). False once the game has ended.
    bool frame(double milliseconds);
    // One pointer's event at canvas pixels (device pixels, origin top left).
    void pointer(PointerKind kind, int id, float x, float y);
    void backKey();
    void setVisible(bool visible);

    // The draw calls and quads of the last frame drawn.
    int getDrawCalls() const;
    int getQuads() const;
    DeviceHost& getDevice() { return *device_; }

private:
    void contextLost();
    void contextRestored();
    // Copies the data folder into the page's storage when the store saved since the last copy, or
    // `always`.
    void persistSaves(bool always);
    static int onContextLost(int eventType, const void* reserved, void* userData);
    static int onContextRestored(int eventType, const void* reserved, void* userData);

    Options options_;
    std::unique_ptr<DeviceHost> device_;
    GlesSurfaceRenderer* renderer_ = nullptr; // owned by device_
    intptr_t context_ = 0;
    uint64_t persistedSaves_ = 0;
};

} // namespace engine
