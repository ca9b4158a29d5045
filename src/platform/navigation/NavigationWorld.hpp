// The navigation runtime (Recast and Detour behind it): builds the scene's
// navigation mesh when a scene with a NavMeshSurface loads (tiled, on every
// core, cached in the data folder by a hash of its input), answers point and
// path queries, and moves NavAgents along their path corridors each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/navigation/NavMeshTypes.hpp"

namespace isl {

class Application;
class NavAgent;
class Scene;

class NavigationWorld : public RuntimeSystem {
 public:
  explicit NavigationWorld(Application& app);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  Application& app() const { return *app_; }

  /// Builds the mesh from explicit input (or loads it from the cache when
  /// `cacheName` is given and the cached input hash matches).
  NavMeshBuildReport Build(const NavMeshInput& input, const std::string& cacheName = "");
  /// The same, dropping the input's geometry once the tiles are built, so a
  /// cold build does not hold it alongside the mesh and the cache.
  NavMeshBuildReport Build(NavMeshInput&& input, const std::string& cacheName = "");
  /// Collects a scene's static colliders, links and surface triangles.
  static NavMeshInput CollectInput(Scene& scene);
  /// Builds for a scene as its load does; false when it has no NavMeshSurface.
  bool BuildForScene(Scene& scene, NavMeshBuildReport* report = nullptr);
  void Clear();
  bool hasNavMesh() const;
  const NavMeshBuildReport& lastBuild() const { return lastBuild_; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  /// Nearest point of the mesh within `maxDistance` of `point`, on an area in `areaMask`.
  NavMeshHit SamplePosition(Vec3 point, float maxDistance, int areaMask) const;
  /// A path now (not spread over frames); corners from `from` to `to`. Both
  /// ends snap to the mesh within `snapDistance` (0: about the agent's size).
  /// With `everyEdgeCrossing`, a point also stands wherever the path crosses
  /// from one polygon to the next, so it follows the surface over hills.
  bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path, float snapDistance = 0,
                     bool everyEdgeCrossing = false) const;

  /// Search iterations all agents' path requests may use per frame.
  int pathBudgetPerFrame() const { return pathBudget_; }
  void set_pathBudgetPerFrame(int iterations) { pathBudget_ = iterations < 1 ? 1 : iterations; }
  /// Agents waiting for a path.
  int pendingPathRequests() const;

  // RuntimeSystem: agents move in Animate (after routines, before the
  // animation system poses the node and runs IK).
  int order() const override { return SystemOrder::kNavigation; }
  void Animate(float dt) override;
  void OnSceneActivated(Scene& scene) override;
  void OnSceneUnloading(Scene& scene) override;

  // Used by NavAgent.
  void AddAgent(NavAgent& a);
  void RemoveAgent(NavAgent& a);
  void RequestPath(NavAgent& a);

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  Application* app_;
  NavMeshBuildReport BuildMesh(const NavMeshInput& input, NavMeshInput* dropGeometry,
                               const std::string& cacheName);

  NavMeshBuildSettings settings_;
  NavMeshBuildReport lastBuild_;
  int pathBudget_ = 8192;
  std::unique_ptr<Impl> impl_;
};

}  // namespace isl
