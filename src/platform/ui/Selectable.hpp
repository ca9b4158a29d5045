// The base of the interactive widgets: the interactable flag (gated by the
// canvas groups above), the pressed state and the colour tint of the target
// graphic (normal, pressed, disabled).
#pragma once

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace isl {

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public UiLayoutDriver {
 public:
  bool interactable = true;
  /// The graphic tinted by the state; the node's own graphic when unset.
  Ref<Graphic> targetGraphic;
  void RemapRefs(const CloneMap& m) override { m.Remap(targetGraphic); }
  Color normalColor = Color::White();
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.5f};

  /// Own flag and every canvas group above allows interaction.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void DriveLayout() override;
  void OnDisable() override { pressed_ = false; }

 protected:
  bool pressed_ = false;
  int pressPointer_ = -1;
};

/// Whether the canvas groups on `node` and above let its widgets take input.
bool GroupsAllowInteraction(const SceneNode& node);

}  // namespace isl
