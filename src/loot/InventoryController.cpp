/*
 * Switches the inventory panel and game time together; closing sets the time scale to 1, whatever
 * it was before.
 */
#include "loot/InventoryController.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void InventoryController::ToggleInventory() {
  isOpen_ = !isOpen_;
  if (SceneNode* panel = inventoryPanel.get()) panel->SetActive(isOpen_);
  app().time().set_timeScale(isOpen_ ? 0.0f : 1.0f);
}

}  // namespace isl
