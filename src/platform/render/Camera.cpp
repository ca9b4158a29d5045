#include "platform/render/Camera.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void Camera::OnEnable() {
  lastDrawnFrame = -1;  // its texture may hold nothing of this camera's yet
  app().System<Renderer>().Register(*this);
}
void Camera::OnDisable() {
  app().System<Renderer>().Unregister(*this);
}

Camera* Camera::main(Application& app) {
  Camera* best = nullptr;
  for (Camera* c : app.System<Renderer>().cameras())
    if (!c->targetTexture && c->node().CompareTag("MainCamera"))
      if (!best || c->depth > best->depth) best = c;
  return best;
}

int Camera::pixelWidth() const {
  if (targetTexture) return targetTexture->width();
  return app().System<Overlay2D>().screenWidth();
}

int Camera::pixelHeight() const {
  if (targetTexture) return targetTexture->height();
  return app().System<Overlay2D>().screenHeight();
}

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  return Mat4::View(node().position(), node().rotation());
}

float Camera::EffectiveFar() const {
  float drawDistance = app().System<Renderer>().qualityPreset().drawDistance;
  return std::max(nearClipPlane + 0.01f, std::min(farClipPlane, drawDistance));
}

Mat4 Camera::ProjectionMatrix(float a) const {
  float n = std::max(1e-3f, nearClipPlane), f = EffectiveFar();
  if (orthographic) {
    float h = orthographicSize, w = h * a;
    return Mat4::Orthographic(-w, w, -h, h, n, f);
  }
  return Mat4::Perspective(fieldOfView, a, n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 camSpace = ViewMatrix().TransformPoint(world);
  Vec4 clip = ProjectionMatrix() * Vec4{camSpace.x, camSpace.y, camSpace.z, 1};
  float w = orthographic ? 1.0f : camSpace.z;
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  // Behind the camera the divide mirrors the point, as runtimes report it.
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, camSpace.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(Vec2 vp) const {
  Vec3 origin = node().position();
  Quat rot = node().rotation();
  float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    Vec3 o = origin + rot * Vec3{nx * w, ny * h, nearClipPlane};
    return {o, rot * Vec3::Forward()};
  }
  float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  Vec3 dir = rot * Vec3{nx * t * aspect(), ny * t, 1};
  return {origin, dir.Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
  float w = static_cast<float>(std::max(1, pixelWidth()));
  float h = static_cast<float>(std::max(1, pixelHeight()));
  return ViewportPointToRay({px.x / w, px.y / h});
}

}  // namespace isl
