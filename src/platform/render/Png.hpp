// PNG encoding and decoding of 8-bit pixels (stb). Pixel rows run bottom to
// top, as Texture and GL read-back hold them; the file is written top to
// bottom as PNG expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Texture.hpp"
#include "platform/time/Future.hpp"

namespace isl {

struct PixelImage {
  int width = 0, height = 0;
  int channels = 4;             // 3: RGB, 4: RGBA
  std::vector<uint8_t> pixels;  // rows bottom to top
};

/// PNG bytes of `image`; empty if the image is malformed.
std::vector<uint8_t> EncodePNG(const PixelImage& image);
/// PNG bytes of a CPU texture, as 24-bit RGB or 32-bit RGBA.
std::vector<uint8_t> EncodePNG(const Texture& texture, bool withAlpha = false);
/// Decodes PNG bytes into `out` (channels as stored: 3 or 4, others widened to 4).
Status DecodePNG(const std::vector<uint8_t>& bytes, PixelImage& out);
/// Writes bytes to `path`, replacing the file.
Status WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace isl
