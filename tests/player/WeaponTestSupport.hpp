// The training course with the player armed, driven through the touch
// controls: weapons are put down next to the player and taken through the
// pick-up list as a tap would.
#pragma once

#include <string>

#include "content/ArmouryPrefabs.hpp"
#include "content/Scenes.hpp"
#include "loot/PickupList.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/scene/Scene.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

class WeaponFixture : public AppFixture {
 protected:
  void SetUp() override {
    content::RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("training"));
    app->input().AddSource(&in);
    Step();
    player = app->Find("Player");
    ASSERT_NE(player, nullptr);
    shooter = player->GetComponent<ShootBehaviour>();
    health = player->GetComponent<PlayerHealthManager>();
    anim = player->GetComponent<AnimationDriver>();
    ASSERT_TRUE(shooter && health && anim);
  }
  void TearDown() override { app->input().RemoveSource(&in); }

  int Frame() const { return app->time().frameCount(); }
  /// Presses `button` in the next frame only and steps past it.
  void Tap(const std::string& button, int after = 1) {
    in.Tap(button, Frame() + 1);
    Step(after);
  }
  /// Holds `button` from the next frame for `frames` frames.
  void Hold(const std::string& button, int frames) {
    in.HoldButton(button, Frame() + 1, Frame() + frames);
  }

  /// A weapon from the armoury put down at the player's feet (a metre ahead).
  InteractiveWeapon* Drop(const std::string& label, Vec3 offset = {0, 0.3f, 0.8f}) {
    SceneNode* n = content::SpawnFromArmoury(app->activeScene(), "Weapons", label,
                                             player->position() + offset);
    if (!n) return nullptr;
    auto* w = n->GetComponent<InteractiveWeapon>();
    w->list.PickViewRoot = app->Find(PickupList::kRootPath);
    w->list.ButtomSample = app->Find(PickupList::kTemplatePath);
    return w;
  }
  /// Puts a weapon down, waits for its list button and taps it.
  InteractiveWeapon* Take(const std::string& label) {
    InteractiveWeapon* w = Drop(label);
    if (!w) return nullptr;
    Ref<InteractiveWeapon> ref(w);
    if (!StepUntil([&] { return ref && ref->shown() && ref->pickable(); }, 30)) return nullptr;
    w->OnClick();
    Step();
    return ref.get();
  }
  /// Holds the aim button until the aiming pose is up.
  bool RaiseAim(int frames = 400) {
    in.HoldButton("Aim", Frame() + 1, Frame() + frames);
    return StepUntil([&] { return shooter->isAiming(); }, 120);
  }
  NullAudioBackend& Audio() { return *app->System<AudioSystem>().nullBackend(); }

  ScriptedInput in;
  SceneNode* player = nullptr;
  ShootBehaviour* shooter = nullptr;
  PlayerHealthManager* health = nullptr;
  AnimationDriver* anim = nullptr;
};

}  // namespace isl::test
