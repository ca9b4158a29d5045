/*
 * Converts between pixel buffers and PNG bytes through stb, and moves byte vectors to and from
 * disk. Memory holds rows bottom to top while PNG runs top to bottom, so both directions flip the
 * rows. Encoding reports bad input as an empty vector; decoding and file access return a Status.
 */
#include "platform/render/Png.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>
#include <stb_image_write.h>

namespace isl {

namespace {

// The context is the output vector EncodePNG hands to stb; appending keeps the bytes in order
// however many pieces they arrive in.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> EncodePNG(const PixelImage& img) {
  std::vector<uint8_t> out;
  if (img.width <= 0 || img.height <= 0 || (img.channels != 3 && img.channels != 4) ||
      img.pixels.size() != static_cast<size_t>(img.width) * img.height * img.channels)
    return out;
  // Rows bottom to top in memory: start at the last row and step backwards.
  int stride = img.width * img.channels;
  // A 4 x 3 RGB image has stride 12, so writing starts at byte 24 and steps to 12, then 0.
  const uint8_t* last = img.pixels.data() + static_cast<size_t>(img.height - 1) * stride;
  stbi_write_png_to_func(AppendBytes, &out, img.width, img.height, img.channels, last, -stride);
  return out;
}

std::vector<uint8_t> EncodePNG(const Texture& tex, bool withAlpha) {
  PixelImage img;
  img.width = tex.width();
  img.height = tex.height();
  img.channels = withAlpha ? 4 : 3;
  const auto& src = tex.pixels();
  if (src.size() != static_cast<size_t>(img.width) * img.height * 4) return {};
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * img.channels);
  // Copies the first 3 or 4 bytes of each RGBA pixel, so alpha is dropped unless asked for.
  for (size_t i = 0, n = static_cast<size_t>(img.width) * img.height; i < n; ++i)
    std::memcpy(&img.pixels[i * img.channels], &src[i * 4], img.channels);
  return EncodePNG(img);
}

Status DecodePNG(const std::vector<uint8_t>& bytes, PixelImage& out) {
  int w = 0, h = 0, n = 0;
  if (bytes.empty()) return Status::Fail("no PNG data");
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n))
    return Status::Fail(std::string("not a PNG image: ") + stbi_failure_reason());
  // The loader stores the file's own channel count in n even when it converts, so the output is
  // sized and labelled by want. A grey image has n 1 and becomes RGBA.
  int want = n == 3 ? 3 : 4;
  stbi_uc* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, want);
  if (!data) return Status::Fail(std::string("cannot decode PNG: ") + stbi_failure_reason());
  out.width = w;
  out.height = h;
  out.channels = want;
  size_t stride = static_cast<size_t>(w) * want;
  out.pixels.resize(stride * h);
  for (int row = 0; row < h; ++row)  // file rows top to bottom; ours bottom to top
    std::memcpy(&out.pixels[(h - 1 - row) * stride], data + row * stride, stride);
  stbi_image_free(data);
  return Status::Ok();
}

Status WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return Status::Fail("cannot open " + path + " for writing");
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the check after it also catches a failure that write did
  // not show.
  f.close();
  if (!f) return Status::Fail("cannot write " + path);
  return Status::Ok();
}

Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Status::Fail("cannot open " + path);
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return Status::Ok();
}

}  // namespace isl
