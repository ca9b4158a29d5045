#include "content/PlayerPrefab.hpp"

#include <cmath>

#include "content/AnimGraphs.hpp"
#include "content/SoundBank.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Texture.hpp"
#include "platform/scene/Scene.hpp"
#include "player/AimBehaviour.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/MoveBehaviour.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl::content {

namespace {

// The character's body: 1.8 tall, 0.3 round, standing on its node's origin.
constexpr float kRadius = 0.3f, kHeight = 1.8f, kMass = 70;
constexpr Vec3 kPivotOffset{0, 1.4f, 0};
constexpr Vec3 kCamOffset{0.55f, 0.35f, -3.2f};

/// A thin white ring with a dot and a dark rim, readable on sky and grass.
TexturePtr MakeCrosshair() {
  const int n = 48;
  auto t = std::make_shared<Texture>(n, n);
  std::vector<uint8_t>& px = t->pixels();
  const float c = (n - 1) * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = std::hypot(x - c, y - c);
      float ring = std::fabs(d - 16.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      uint8_t a = 0, v = 255;
      if (ring < 1.2f || d < 2.2f) {
        a = 235;
      } else if (ring < 2.4f || d < 3.4f) {
        a = 120;
        v = 20;
      }
      p[0] = p[1] = p[2] = v;
      p[3] = a;
    }
  t->MarkChanged();
  return t;
}

}  // namespace

PlayerRig BuildPlayerCharacter(Scene& scene, SceneNode& player, const PlayerPrefabOptions& o) {
  PlayerRig rig;
  rig.player = &player;
  player.set_tag("Player");

  CapsuleCollider& body =
      player.AddComponent<CapsuleCollider>(kRadius, kHeight, Vec3{0, kHeight * 0.5f, 0});
  (void)body;
  RigidBody& rb = player.AddComponent<RigidBody>();
  rb.set_mass(kMass);
  rb.set_freezeRotation(true);  // the behaviours turn the body; physics keeps it upright
  if (AnimationDriver* anim = player.GetComponent<AnimationDriver>()) {
    anim->set_applyRootMotion(true);
    anim->tuning = PlayerLocomotion();
  }
  AudioSource& voice = player.AddComponent<AudioSource>();
  (void)voice;

  // The orbit camera's rig; the main camera rides on it.
  SceneNode& camRig = scene.CreateNode("Orbit Camera");
  rig.cameraRig = &camRig;
  ThirdPersonOrbitCam& orbit = camRig.AddComponent<ThirdPersonOrbitCam>();
  orbit.player = &player;
  // Tuned in the window: the eye at 1.75, 3.2 behind and a little right, so
  // the figure stands left of the crosshair with the way ahead in view.
  orbit.pivotOffset = kPivotOffset;
  orbit.camOffset = kCamOffset;
  rig.orbit = &orbit;
  SceneNode* mainCam = scene.FindPath("Main Camera");
  if (mainCam && o.attachMainCamera) {
    mainCam->SetParent(&camRig, false);
    mainCam->set_localPosition({});
    mainCam->set_localRotation(Quat{});
    if (!mainCam->GetComponent<Camera>()) mainCam->AddComponent<Camera>();
  }
  orbit.set_enabled(o.orbitEnabled);

  BasicBehaviour& manager = player.AddComponent<BasicBehaviour>();
  manager.playerCamera = &camRig;
  rig.manager = &manager;
  MoveBehaviour& move = player.AddComponent<MoveBehaviour>();
  move.CantJump = Sounds(scene.app()).landing;
  // A second of flight: high enough to hop a fence rail, not a superhuman leap.
  move.jumpHeight = 1.2f;
  rig.move = &move;
  AimBehaviour& aim = player.AddComponent<AimBehaviour>();
  aim.crosshair = MakeCrosshair();
  // Over the right shoulder, far enough back that the head stays clear of the crosshair.
  aim.aimPivotOffset = {0.55f, 1.45f, 0};
  aim.aimCamOffset = {0.1f, 0.25f, -1.5f};
  if (SceneNode* bots = scene.FindPath("Enemys")) aim.Enemys = bots;
  rig.aim = &aim;
  return rig;
}

PlayerRig BuildTrainingPlayer(Scene& scene) {
  SceneNode* player = scene.FindPath("Player");
  if (!player) return {};
  PlayerRig rig = BuildPlayerCharacter(scene, *player, {});
  // Behind the player and a little above, as the orbit camera will hold it.
  rig.cameraRig->set_position(player->position() + kPivotOffset + kCamOffset);
  return rig;
}

PlayerRig BuildMatchPlayer(Scene& scene) {
  SceneNode* player = scene.FindPath("Player");
  if (!player) return {};
  PlayerPrefabOptions o;
  o.attachMainCamera = false;
  o.orbitEnabled = false;
  return BuildPlayerCharacter(scene, *player, o);
}

}  // namespace isl::content
