// The 2D list drawn over the 3D scene each drawn frame: UI widgets and OnGUI
// drawing append quads in screen pixels (origin bottom left); the renderer
// draws them in order after the 3D pass and clears the list. Headless runs
// fill nothing (the UI only fills it while the application draws).
#pragma once

#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"

namespace isl {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

struct OverlayQuad {
  /// Corners in pixels: bottom-left, bottom-right, top-right, top-left
  /// (already rotated and scaled by the UI).
  Vec2 corners[4];
  Vec2 uv0{0, 0}, uv1{1, 1};  // texture coordinates of bottom-left and top-right
  Color color = Color::White();
  TexturePtr texture;  // nullptr: plain colour
  bool clip = false;
  ScreenRect clipRect;
};

class Overlay2D : public RuntimeSystem {
 public:
  explicit Overlay2D(Application&) {}
  std::vector<OverlayQuad>& quads() { return quads_; }
  void Add(const OverlayQuad& q) { quads_.push_back(q); }
  /// Axis-aligned helper.
  void AddRect(ScreenRect r, Color c, TexturePtr tex = nullptr, Vec2 uv0 = {0, 0},
               Vec2 uv1 = {1, 1}) {
    OverlayQuad q;
    q.corners[0] = {r.x, r.y};
    q.corners[1] = {r.x + r.width, r.y};
    q.corners[2] = {r.x + r.width, r.y + r.height};
    q.corners[3] = {r.x, r.y + r.height};
    q.uv0 = uv0;
    q.uv1 = uv1;
    q.color = c;
    q.texture = std::move(tex);
    quads_.push_back(std::move(q));
  }
  /// Screen size in pixels (the window's drawable size; 1280 x 720 headless).
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void SetScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
  }
  void EndOfFrame() override { quads_.clear(); }

 private:
  std::vector<OverlayQuad> quads_;
  int screenW_ = 1280, screenH_ = 720;
};

}  // namespace isl
