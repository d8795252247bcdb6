// Screenshot: the running scene drawn offscreen into a PNG file, for the `screenshot` command, in
// the window and headless alike (headless textures decode their pixels when first drawn).
//
// The path is used exactly as given: no shell, no expansion; only that one file is written. It must
// not name a folder or anything else that is not a regular file.
//
// Drawn by the software renderer, or by the OpenGL ES 2.0 renderer when one is given (headless
// `--renderer gles`).
#pragma once

#include <string>

class GlesPictures;

class Screenshot {
public:
    // An error message, or empty when the file was written. `gles` (not owned) draws it when given.
    static std::string save(const std::string& path, GlesPictures* gles = nullptr);
};
