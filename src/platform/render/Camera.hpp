// A camera: draws the scene from its node's world pose (looking along the
// node's forward, +z) to the screen or into a render texture. The main
// camera is the enabled one tagged "MainCamera" that draws to the screen.
#pragma once

#include <cstdint>

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Mat4.hpp"
#include "platform/render/Texture.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class Application;

enum class CameraClear {
  Sky,         // the sky gradient (and sun)
  SolidColor,  // clearColor
  DepthOnly,   // keep what an earlier camera drew
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  ISL_CLONEABLE(Camera)

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;  // also limited by the quality preset's draw distance
  CameraClear clearFlags = CameraClear::Sky;
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  /// Render texture to draw into (a Texture made as a render target); null: the screen.
  TexturePtr targetTexture;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  /// Cameras draw in increasing depth; later ones draw over earlier ones.
  float depth = 0;
  /// The environment's fog; map views looking straight down turn it off.
  bool drawFog = true;
  /// Layers drawn (bit per layer).
  uint32_t cullingMask = 0xffffffffu;
  /// A render-texture camera drawn every this many frames by the light way
  /// (a minimap need not follow the player at the full frame rate); its
  /// texture keeps the last picture between. The plain way draws every frame.
  int drawEvery = 1;
  /// The renderer's frame count when it last drew this camera (-1: never).
  int lastDrawnFrame = -1;

  void OnEnable() override;
  void OnDisable() override;

  /// The enabled camera tagged "MainCamera" that draws to the screen, or null.
  static Camera* main(Application& app);

  /// Target size in pixels: the render texture's, or the screen's.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }
  /// Far plane after the quality preset's draw distance.
  float EffectiveFar() const;

  /// Viewport coordinates: x, y in [0, 1] from bottom left; z: metres in front.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// Pixels from bottom left; z: metres in front (negative behind).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 pixels) const;
};

}  // namespace isl
