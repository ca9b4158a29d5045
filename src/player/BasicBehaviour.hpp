// The player character's behaviour manager. Reads the movement stick every
// frame and feeds it to the animation, decides which behaviour gets the
// physics step and the late update (the current one, or those overriding it,
// unless a behaviour holds the temporary lock), drives sprinting and its field
// of view, tests for ground, and turns the body back to its last heading when
// no behaviour steers it.
#pragma once

#include <string>
#include <vector>

#include "platform/app/TraceSource.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "player/ControlNames.hpp"

namespace isl {

class AnimationDriver;
class GenericBehaviour;
class RigidBody;
class SceneNode;
class ThirdPersonOrbitCam;

class BasicBehaviour : public Behaviour, public TraceSource {
 public:
  ISL_CLONEABLE(BasicBehaviour)
  BasicBehaviour() = default;
  BasicBehaviour(const BasicBehaviour& o);

  // Tuning and wiring set on the object.
  /// The node of the orbit camera.
  Ref<SceneNode> playerCamera;
  /// Interpolation factor per physics step for turning the body.
  float turnSmoothing = 0.06f;
  /// Field of view while sprinting, degrees.
  float sprintFOV = 100;
  std::string sprintButton = controls::kSprint;

  float GetH() const { return h; }
  float GetV() const { return v; }
  ThirdPersonOrbitCam* GetCamScript() const;
  RigidBody* GetRigidBody() const;
  AnimationDriver* GetAnim() const;
  int GetDefaultBehaviour() const { return defaultBehaviour; }

  /// Appends the behaviour to the dispatch list (no duplicate check).
  void SubscribeBehaviour(GenericBehaviour& behaviour);
  void RegisterDefaultBehaviour(int behaviourCode);
  /// Makes `behaviourCode` current, only while the default behaviour is.
  void RegisterBehaviour(int behaviourCode);
  /// The default behaviour becomes current again if `behaviourCode` was.
  void UnregisterBehaviour(int behaviourCode);
  /// False when `behaviour` already overrides.
  bool OverrideWithBehaviour(GenericBehaviour& behaviour);
  /// False when `behaviour` was not overriding.
  bool RevokeOverridingBehaviour(GenericBehaviour& behaviour);
  /// Whether any behaviour overrides (nullptr), or this one does.
  bool IsOverriding(const GenericBehaviour* behaviour = nullptr) const;
  bool IsCurrentBehaviour(int behaviourCode) const { return currentBehaviour == behaviourCode; }
  /// Whether the lock is held by someone other than `behaviourCodeIgnoreSelf`.
  bool GetTempLockStatus(int behaviourCodeIgnoreSelf = 0) const;
  /// Takes the lock only if nobody holds it.
  void LockTempBehaviour(int behaviourCode);
  /// Releases the lock only if `behaviourCode` holds it.
  void UnlockTempBehaviour(int behaviourCode);

  virtual bool IsSprinting() const;
  /// False while any registered or overriding behaviour forbids sprinting.
  bool CanSprint() const;
  bool IsHorizontalMoving() const { return h != 0; }
  bool IsMoving() const { return h != 0 || v != 0; }
  Vec3 GetLastDirection() const { return lastDirection; }
  void SetLastDirection(Vec3 direction) { lastDirection = direction; }
  /// Turns the body towards the last heading.
  void Repositioning();
  /// Ground test; also updates "GHeight".
  bool IsGrounded();

  /// Code of the behaviour that owns the character now (0 before any registers).
  int currentBehaviourCode() const { return currentBehaviour; }
  /// Code holding the temporary lock; 0 when unlocked.
  int lockedBehaviourCode() const { return behaviourLocked; }

  /// A short name of what the character does: idle, walk, run, sprint,
  /// crouch, air, climb or aim.
  std::string StateName() const;
  /// Adds "player": x, y, z, yaw (degrees) and state.
  void WriteTrace(nlohmann::json& line) const override;

  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(playerCamera, anim, camScript, behaviours, overridingBehaviours, rBody);
  }
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  template <class F>
  bool Dispatch(F&& call);

  float h = 0, v = 0;
  int currentBehaviour = 0;
  int defaultBehaviour = 0;
  int behaviourLocked = 0;
  Vec3 lastDirection;
  Ref<AnimationDriver> anim;
  Ref<ThirdPersonOrbitCam> camScript;
  bool sprint = false;
  bool changedFOV = false;
  int hFloat = 0, vFloat = 0;
  std::vector<Ref<GenericBehaviour>> behaviours;
  std::vector<Ref<GenericBehaviour>> overridingBehaviours;
  Ref<RigidBody> rBody;
  int groundedBool = 0;
  Vec3 colExtents;
  bool isGround = false;
};

}  // namespace isl
