/*
 * Keeps a mesh component on the renderer's list while it is enabled, and works out its box in
 * world space.
 */
#include "platform/render/MeshRenderer.hpp"

#include "platform/app/Application.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void MeshRenderer::OnEnable() {
  app().System<Renderer>().Register(*this);
}
void MeshRenderer::OnDisable() {
  app().System<Renderer>().Unregister(*this);
}

void MeshRenderer::WorldBounds(Vec3& outMin, Vec3& outMax) const {
  if (!mesh || mesh->vertices.empty()) {
    outMin = outMax = node().position();
    return;
  }
  Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  bool first = true;
  // Under rotation any local corner may become the world extreme, so all eight are transformed,
  // and the first one seeds both outputs.
  for (int i = 0; i < 8; ++i) {
    Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vec3 w = node().TransformPoint(c);
    if (first) outMin = outMax = w;
    outMin = Min(outMin, w);
    outMax = Max(outMax, w);
    first = false;
  }
}

}  // namespace isl
