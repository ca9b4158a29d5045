// An OpenGL 3.3 core context and the surface it presents to: a window, or an
// offscreen surface for screenshots and read-back with no display. Made by
// the window driver (SdlContext.cpp); the renderer draws through it.
#pragma once

#include <memory>
#include <string>

#include "platform/time/Future.hpp"

namespace isl {

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  virtual bool MakeCurrent() = 0;
  /// Shows the frame drawn into the default framebuffer (swap).
  virtual void Present() = 0;
  /// Size of the default framebuffer in pixels.
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual bool offscreen() const = 0;
  /// GL version and renderer, for the log.
  virtual std::string description() const = 0;
};

/// A hidden offscreen context (SDL's offscreen EGL driver when `headless` or
/// no display is there, else a hidden window). Null with `error` on failure.
std::unique_ptr<GraphicsContext> CreateOffscreenContext(int width, int height, bool headless,
                                                        Status& error);

}  // namespace isl
