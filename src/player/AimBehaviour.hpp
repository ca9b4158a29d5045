// Aiming: raises the aim pose by overriding the current behaviour for as long
// as it lasts, turns the body with the camera, moves the camera over the
// shoulder while the aim button is held, and pulls the view towards the
// nearest visible bot in range. A shot from the hip raises the pose too; it
// falls again 50 physics steps after the last shot. Draws the crosshair.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/time/TimedRoutine.hpp"
#include "player/ControlNames.hpp"
#include "player/GenericBehaviour.hpp"

namespace isl {

class SceneNode;

class AimBehaviour : public GenericBehaviour {
 public:
  ISL_CLONEABLE(AimBehaviour)
  AimBehaviour() : GenericBehaviour(CodeOf<AimBehaviour>()) {}
  AimBehaviour(const AimBehaviour& o) = default;

  std::string aimButton = controls::kAim;
  std::string shoulderButton = controls::kAimShoulder;
  /// Crosshair image; the weapons swap it while shooting and arming.
  TexturePtr crosshair;
  /// Turn speed factor of the body while aiming.
  float aimTurnSmoothing = 0.15f;
  Vec3 aimPivotOffset{0.5f, 1.2f, 0};
  Vec3 aimCamOffset{0, 0.4f, -0.7f};
  /// The group under which every bot lives.
  Ref<SceneNode> Enemys;
  /// Auto-aim range from the player, units.
  float autoAimDistance = 30;
  /// Crosshair scale relative to its texture size.
  float DotSize = 0.5f;
  /// Panels that cover the view (the full map): no crosshair over them.
  std::vector<Ref<SceneNode>> coveringPanels;

  /// Called by the weapon on every shot: raises the pose for 50 physics steps.
  void Shoot();
  /// The same turn as the late update.
  void AimManagement() { Rotating(); }

  /// Candidate bots at most this many (the list never grows past it).
  static constexpr int kMaxCandidates = 10;
  /// The bot the view would be pulled to now, or nullptr.
  SceneNode* AutoAimChoice() const;

  // Read-outs for the HUD, the trace and tests.
  bool aimOn() const { return aim; }
  bool aimHeld() const { return Aiming; }
  int hipFireSteps() const { return tm; }
  Vec3 currentAimCamOffset() const { return aimCamOffset; }

  void RemapRefs(const CloneMap& m) override {
    GenericBehaviour::RemapRefs(m);
    m.Remap(Enemys);
    for (auto& p : coveringPanels) m.Remap(p);
  }
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LocalFixedUpdate() override;
  void LocalLateUpdate() override;
  void OnGUI() override;

 private:
  TimedRoutine ToggleAimOn();
  TimedRoutine ToggleAimOff();
  void AutoAimSet();
  void Rotating();

  int aimBool = 0;
  bool aim = false;
  int cornerBool = 0;
  bool peekCorner = false;
  Vec3 initialRootRotation, initialHipsRotation, initialSpineRotation;
  bool Shooting = false;
  int tm = 0;
  bool Aiming = false;
  /// ToggleAimOff routines still running: a new press meanwhile keeps the pose.
  int offPending = 0;
};

}  // namespace isl
