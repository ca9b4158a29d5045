#include "content/IslandNavigation.hpp"

#include <cstdio>

#include "content/IslandGenerator.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/navigation/OffMeshLink.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void AddIslandNavigation(SceneNode& root, const IslandData& d) {
  NavMeshSurface& surface = root.AddComponent<NavMeshSurface>();
  // A character: 0.3 m radius (one 0.3 m voxel: a wider radius rounds up to
  // two voxels and closes doorways in walls that run at an angle to the
  // grid), 1.8 m tall; steps up the 0.3 m door sill, not onto a 0.5 m low
  // wall (that is a climb or a link).
  surface.settings.agentRadius = 0.3f;
  surface.settings.cellSize = 0.3f;
  surface.settings.agentHeight = 1.8f;
  surface.settings.agentMaxClimb = 0.45f;
  surface.settings.agentMaxSlope = 40.0f;
  // Shots and foliage pass through layer 12; loot and triggers sit on layer 2.
  surface.layerMask = ~(Layers::Bit(Layers::IgnoreRaycast) | Layers::Bit(Layers::IgnoreShot));

  Scene& scene = root.scene();
  SceneNode& links = scene.CreateNode("NavLinks", &root);
  for (size_t i = 0; i < d.links.size(); ++i) {
    const NavLink& l = d.links[i];
    char name[32];
    std::snprintf(name, sizeof name, "%s %03d", l.kind == LinkKind::DropDown ? "Drop" : "Jump",
                  int(i));
    SceneNode& n = scene.CreateNode(name, &links);
    n.AddComponent<OffMeshLink>(
        l.start, l.end,
        l.kind == LinkKind::DropDown ? OffMeshLinkKind::DropDown : OffMeshLinkKind::JumpAcross,
        l.bidirectional);
  }
}

}  // namespace isl::content
