/*
 * Turns a link's node-local end points into world space for the mesh build; node scale leaves the
 * radius unchanged.
 */
#include "platform/navigation/OffMeshLink.hpp"

#include "platform/scene/SceneNode.hpp"

namespace isl {

OffMeshLinkDesc OffMeshLink::Describe() const {
  OffMeshLinkDesc d;
  d.start = node().TransformPoint(startPoint);
  d.end = node().TransformPoint(endPoint);
  d.kind = kind;
  d.biDirectional = biDirectional;
  d.radius = radius;
  return d;
}

}  // namespace isl
