#include "zone/ZoneLookup.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "zone/Zone.hpp"

namespace isl {

Zone* ZoneLookup::Get(const Application& app) {
  // The zone object may be replaced between matches: a destroyed or
  // deactivated one is looked up again.
  Zone* zone = zone_.get();
  if (zone && zone->node().activeInHierarchy()) return zone;
  zone = app.FindObjectOfType<Zone>();
  zone_ = zone;
  return zone;
}

}  // namespace isl
