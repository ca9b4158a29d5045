/*
 * Maps layer numbers to names and back through one table, built on first use and constant
 * afterwards. Slots without a name stay empty.
 */
#include "platform/physics/Layers.hpp"

#include <array>

namespace isl {

namespace {
const std::array<std::string, 32>& LayerNames() {
  static const std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[Layers::Default] = "Default";
    n[1] = "TransparentFX";
    n[Layers::IgnoreRaycast] = "Ignore Raycast";
    n[4] = "Water";
    n[Layers::UI] = "UI";
    n[Layers::Player] = "Player";
    n[Layers::Bots] = "Bots";
    n[Layers::IgnoreShot] = "Ignore Shot";
    return n;
  }();
  return names;
}
}  // namespace

const std::string& LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer > 31) return empty;
  return LayerNames()[layer];
}

int NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed slot, layer 3.
  if (name.empty()) return -1;
  const auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (names[i] == name) return i;
  return -1;
}

LayerMask GetLayerMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // An unknown name gives -1, for which Bit returns 0. "Ignore Raycast" and "Water" give 4 | 16 =
  // 20.
  for (auto n : names) m |= Layers::Bit(NameToLayer(n));
  return m;
}

}  // namespace isl
