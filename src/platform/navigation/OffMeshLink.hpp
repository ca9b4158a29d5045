// A link placed by content between two points of the navigation mesh that
// the mesh itself does not join: a drop down a ledge (kind 1) or a jump across
// a gap (kind 2). Points are in the node's local frame. Read when the mesh is
// built, so place links before the scene loads.
#pragma once

#include "platform/navigation/NavMeshTypes.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class OffMeshLink : public Component {
 public:
  ISL_CLONEABLE(OffMeshLink)
  OffMeshLink() = default;
  OffMeshLink(Vec3 start, Vec3 end, OffMeshLinkKind kind, bool biDirectional = false)
      : startPoint(start), endPoint(end), kind(kind), biDirectional(biDirectional) {}

  Vec3 startPoint;
  Vec3 endPoint;
  OffMeshLinkKind kind = OffMeshLinkKind::DropDown;
  bool biDirectional = false;
  /// How close an agent must come to the start to take it.
  float radius = 0.5f;

  /// The link in world space.
  OffMeshLinkDesc Describe() const;
};

}  // namespace isl
