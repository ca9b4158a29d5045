// Physics layers 0 to 31 with their names, and 32-bit layer masks. A node's
// layer (SceneNode::layer) decides which queries and contacts see its colliders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace isl {

/// Bit i set: layer i is included. -1 is every layer.
using LayerMask = int32_t;

namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int UI = 5;
constexpr int Player = 8;
constexpr int Bots = 10;
constexpr int IgnoreShot = 12;

constexpr LayerMask kAll = -1;
/// Every layer but "Ignore Raycast": what a query sees unless told otherwise.
constexpr LayerMask kDefaultRaycast = ~(LayerMask{1} << IgnoreRaycast);

constexpr LayerMask Bit(int layer) {
  return layer < 0 || layer > 31 ? 0 : static_cast<LayerMask>(uint32_t{1} << layer);
}
constexpr bool Contains(LayerMask mask, int layer) {
  return (mask & Bit(layer)) != 0;
}
}  // namespace Layers

/// The name of a layer ("" for an unnamed one or one out of range).
const std::string& LayerToName(int layer);
/// The layer with this name, or -1.
int NameToLayer(std::string_view name);
/// Mask of the named layers; unknown names are skipped.
LayerMask GetLayerMask(std::initializer_list<std::string_view> names);

}  // namespace isl
