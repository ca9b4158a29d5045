// A small yard for the player's behaviour tests: flat ground, the real
// player prefab (humanoid, body, behaviours, orbit camera on the main
// camera) and scripted controls fed through the touch controls.
#pragma once

#include <functional>
#include <string>

#include "content/CharacterModel.hpp"
#include "content/PlayerPrefab.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "player/AimBehaviour.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/MoveBehaviour.hpp"
#include "player/ThirdPersonOrbitCam.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

class PlayerFixture : public AppFixture {
 protected:
  ~PlayerFixture() override {
    if (app) app->input().RemoveSource(&input);
  }
  /// Builds the yard; `extra` adds obstacles (before the player exists).
  void BuildYard(std::function<void(Scene&)> extra = {}, float yaw = 0) {
    LoadScene([&](Scene& s) {
      SceneNode& ground = s.CreateNode("Ground");
      ground.set_tag("Ground");
      ground.set_position({0, -0.5f, 0});
      ground.AddComponent<BoxCollider>(Vec3{200, 1, 200});
      if (extra) extra(s);
      SceneNode& cam = s.CreateNode("Main Camera");
      cam.set_tag("MainCamera");
      cam.AddComponent<Camera>().fieldOfView = 60;
      SceneNode& player = s.CreateNode("Player");
      player.set_rotation(Quat::Euler(0, yaw, 0));
      content::BuildHumanoidCharacter(player);
      player.SetLayerRecursively(8);
      rig = content::BuildPlayerCharacter(s, player, {});
    });
    app->input().AddSource(&input);
    Step(30);  // settle on the ground
  }
  SceneNode& player() { return *rig.player; }
  AnimationDriver& anim() { return *player().GetComponent<AnimationDriver>(); }
  RigidBody& body() { return *player().GetComponent<RigidBody>(); }
  Camera& camera() { return *app->Find("Main Camera")->GetComponent<Camera>(); }
  Vec3 pos() { return player().position(); }
  void Hold(const std::string& button, bool on = true) { input.SetHeld(button, on); }
  /// Presses for one frame.
  void Tap(const std::string& button) {
    input.SetHeld(button, true);
    Step();
    input.SetHeld(button, false);
  }
  void Axis(const std::string& axis, float v) { input.SetLiveAxis(axis, v); }
  /// Seconds of game time at 60 frames a second.
  void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
  /// A box standing on the ground, `size` across, its bottom centre at `base`.
  static SceneNode& Box(Scene& s, const std::string& name, Vec3 base, Vec3 size) {
    SceneNode& n = s.CreateNode(name);
    n.set_position(base);
    n.AddComponent<BoxCollider>(size, Vec3{0, size.y * 0.5f, 0});
    return n;
  }

  content::PlayerRig rig;
  ScriptedInput input;
};

}  // namespace isl::test
