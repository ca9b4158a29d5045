// Scene pieces shared by the navigation tests.
#pragma once

#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/navigation/OffMeshLink.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::test {

/// A solid box standing on y = 0 (or on `base`).
inline SceneNode& AddBlock(Scene& s, const char* name, Vec3 center, Vec3 size) {
  SceneNode& n = s.CreateNode(name);
  n.set_position(center);
  n.AddComponent<BoxCollider>(size);
  return n;
}

/// Flat ground 40 x 40 with its top at y = 0, and the surface that asks for a navmesh.
inline NavMeshSurface& AddNavGround(Scene& s, float size = 40) {
  AddBlock(s, "Ground", {0, -0.5f, 0}, {size, 1, size});
  return s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
}

inline NavAgent& AddAgent(Scene& s, const char* name, Vec3 at) {
  SceneNode& n = s.CreateNode(name);
  n.set_position(at);
  return n.AddComponent<NavAgent>();
}

}  // namespace isl::test
