#include "desktop/automation/Screenshot.h"

#include <filesystem>
#include <system_error>

std::string Screenshot::save(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "cannot write a screenshot to " + path + ": not a regular file";
    }
    // TODO(renderer): draw Director::buildRenderQueue through SdlRenderer's software path and write
    // the PNG once the SDL renderer lands.
    return "screenshots are not available";
}
