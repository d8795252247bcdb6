// FileWriter: the bytes of the pack's files. PNG through cairo's PNG writer (no time stamp, no text
// chunks), JPEG through stb_image_write (baseline, fixed quality), and plain files written whole.
// Pure functions of their input, so the pack is byte-identical from run to run.
#pragma once

#include "tools/Paint.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gsassets {

std::vector<uint8_t> encodePng(const Surface& surface);
// The picture is flattened on `background` first (JPEG has no alpha).
std::vector<uint8_t> encodeJpeg(const Surface& surface, int quality, Rgb background = hex(0x000000));

// Writes the whole file, creating its folders; false (with a message on stderr) when it cannot.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::filesystem::path& path, const std::string& text);

} // namespace gsassets
