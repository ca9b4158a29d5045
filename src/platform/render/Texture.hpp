// A texture as the game and the UI see it: CPU pixels (RGBA8, rows bottom to
// top) that the renderer uploads when `version` changes, or a render target
// that a camera draws into. No GL here; the renderer keeps its own handles
// keyed by the texture's id.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace isl {

class Texture {
 public:
  Texture(int width, int height, bool renderTarget = false)
      : width_(width), height_(height), renderTarget_(renderTarget), id_(NextId()) {
    if (!renderTarget) pixels_.assign(static_cast<size_t>(width) * height * 4, 255);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  bool isRenderTarget() const { return renderTarget_; }
  /// Bumped on every change of the CPU pixels.
  uint32_t version() const { return version_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void MarkChanged() { ++version_; }
  /// Resizes (pixels cleared to opaque white for CPU textures).
  void Resize(int w, int h) {
    width_ = w;
    height_ = h;
    if (!renderTarget_) pixels_.assign(static_cast<size_t>(w) * h * 4, 255);
    ++version_;
  }
  std::string name;
  bool filterLinear = true;

 private:
  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  int width_, height_;
  bool renderTarget_;
  uint64_t id_;
  uint32_t version_ = 1;
  std::vector<uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace isl
