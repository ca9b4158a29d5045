// Captures the desktop mouse while the player plays: the pointer is hidden
// and held in the window, and mouse look turns by relative motion with no
// screen edge to stop it. It is free whenever something wants a pointer: a
// paused game (the pause menu; time scale 0), a shown menu (the result
// panels, the full map), a full-screen ad, a dead player, the plane before
// the jump (its JUMP button), and everywhere outside a match. Touches never
// depend on it. Where no pause menu takes Escape (the training course),
// Escape frees the pointer and a click in the view captures it again.
#pragma once

#include <vector>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class PlaneJumpSystem;
class PlayerHealthManager;
class SceneNode;
class ThirdPersonOrbitCam;

class MouseCapture : public Behaviour {
 public:
  ISL_CLONEABLE(MouseCapture)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(orbitCam, drop, health);
    for (auto& n : menus) m.Remap(n);
  }

  /// The orbit camera: play is on while it follows a player.
  Ref<ThirdPersonOrbitCam> orbitCam;
  /// The plane drop, if any: the fall's free look is play too.
  Ref<PlaneJumpSystem> drop;
  /// The player's health: a dead player has nothing to look at.
  Ref<PlayerHealthManager> health;
  /// Menus that need the pointer while shown.
  std::vector<Ref<SceneNode>> menus;
  /// Escape frees the pointer and a click in the view takes it back (for
  /// scenes whose Escape opens no pause menu).
  bool escapeFrees = false;

  /// Whether this frame's decision was to capture.
  bool captured() const { return captured_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool Playing() const;
  bool released_ = false;
  bool captured_ = false;
};

}  // namespace isl
