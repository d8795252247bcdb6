// Screenshot: the running scene drawn offscreen into a PNG file, for the `screenshot` command, in
// the window and headless alike (headless textures decode their pixels when first drawn).
//
// The path is used exactly as given: no shell, no expansion; only that one file is written. It must
// not name a folder or anything else that is not a regular file.
#pragma once

#include <string>

class Screenshot {
public:
    // An error message, or empty when the file was written.
    static std::string save(const std::string& path);
};
