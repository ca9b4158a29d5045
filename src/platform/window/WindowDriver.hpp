// The windowed and screenshot drivers: open a window (or an offscreen
// surface), feed SDL's events into RawInput before each frame, step the
// application while it draws, pace frames to its frame-rate request, and
// optionally save the last frame as a PNG.
#pragma once

#include <string>

#include "platform/time/Future.hpp"

namespace isl {

class Application;

struct DriverOptions {
  int width = 1280, height = 720;
  /// Stop after this many frames; negative: until the application quits.
  long frames = -1;
  /// Save the last frame here as PNG ("" for none). Screenshot runs step at
  /// the application's fixed frame time so they repeat exactly.
  std::string screenshot;
  /// Draw offscreen instead of in a window (no display, or --headless).
  bool offscreen = false;
  /// Step at the fixed frame time whatever the wall clock says (recorded and
  /// replayed runs), at most as fast as the display's frame rate.
  bool fixedStep = false;
  std::string title = "Islandfall";
};

/// Whether a window can be opened here (a display is set and not forced offscreen).
bool CanOpenWindow();

/// Runs the application with graphics as `options` say. Returns ok, or what
/// failed (no context, the PNG not written).
Status RunWithGraphics(Application& app, const DriverOptions& options);

}  // namespace isl
