// SDL video start-up shared by windows and offscreen contexts, and the GL
// 3.3 core context on an SDL window (visible or hidden). SDL stays inside
// this folder; the rest of the runtime sees GraphicsContext.
#pragma once

#include <memory>
#include <string>

#include "platform/render/GraphicsContext.hpp"

struct SDL_Window;

namespace isl {

/// Keeps SDL's video subsystem up while any holder lives.
class SdlVideo {
 public:
  /// `offscreen`: SDL's offscreen EGL driver (no display used at all).
  static std::shared_ptr<SdlVideo> Acquire(bool offscreen, Status& error);
  ~SdlVideo();
  bool offscreen() const { return offscreen_; }

 private:
  SdlVideo() = default;
  bool offscreen_ = false;
};

class SdlGlContext : public GraphicsContext {
 public:
  /// A window of width x height with a GL 3.3 core context; `visible` false hides it.
  static std::unique_ptr<SdlGlContext> Create(const std::string& title, int width, int height,
                                              bool visible, bool offscreenDriver, Status& error);
  ~SdlGlContext() override;
  bool MakeCurrent() override;
  void Present() override;
  void DrawableSize(int& width, int& height) const override;
  bool offscreen() const override { return !visible_; }
  std::string description() const override { return description_; }

  SDL_Window* window() const { return window_; }
  /// Window size in screen coordinates (may differ from pixels on high-DPI screens).
  void WindowSize(int& width, int& height) const;

 private:
  SdlGlContext() = default;
  std::shared_ptr<SdlVideo> video_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  bool visible_ = false;
  int offscreenW_ = 0, offscreenH_ = 0;
  std::string description_;
};

/// Whether a real display is there to open a window on.
bool DisplayAvailable();

}  // namespace isl
