// Opens and closes the inventory panel; the game stands still while it is open.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;

class InventoryController : public Behaviour {
 public:
  ISL_CLONEABLE(InventoryController)

  Ref<SceneNode> inventoryPanel;

  /// Flips the panel; time scale 0 while open, 1 when closed.
  void ToggleInventory();
  void RemapRefs(const CloneMap& m) override { m.Remap(inventoryPanel); }
  bool isOpen() const { return isOpen_; }

 private:
  bool isOpen_ = false;
};

}  // namespace isl
