/*
 * Attaches the playing behaviours to nodes the course layout has already placed: switches,
 * targets, the timer and the hint areas. Everything is found by path, so the layout must run first
 * and its node names must match the strings here. The pads are then linked through nextStage into
 * a loop, and an exit button goes on a canvas of its own.
 */
#include "content/TrainingStages.hpp"

#include "content/CanvasFit.hpp"

#include <string>
#include <utility>

#include "content/SoundBank.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiKit.hpp"
#include "player/HintManagement.hpp"
#include "player/InteractiveSwitch.hpp"
#include "player/TargetHealth.hpp"
#include "player/TimeTrialManager.hpp"

namespace isl::content {

namespace {

// Returns null after logging if the pad or the target group is absent; the caller then stops
// wiring. Each call adds components, so call it once per stage.
InteractiveSwitch* StageSwitch(Scene& scene, const std::string& stagePath,
                               const SoundBank& sounds) {
  SceneNode* pad = scene.FindPath(stagePath + "/Switch");
  SceneNode* targets = scene.FindPath(stagePath + "/Targets");
  if (!pad || !targets) {
    Log::Error("Training: no switch or targets under \"" + stagePath + "\"");
    return nullptr;
  }
  InteractiveSwitch& s = pad->AddComponent<InteractiveSwitch>();
  s.activateSound = sounds.warningBeep;
  for (const auto& t : targets->children()) {
    TargetHealth& target = t->AddComponent<TargetHealth>();
    // The match is on the exact node name, so renaming "Boss" in the layout would make it an
    // ordinary target.
    target.boss = t->name() == "Boss";
    target.toggleSound = sounds.drop;
    s.targets.push_back(&target);
  }
  return &s;
}

void ExitButton(Scene& scene, int layer, const SoundBank& sounds) {
  // A canvas of its own above the touch controls: their look area spans the
  // right of the screen and would take the button's clicks.
  SceneNode& canvas = uikit::CreateCanvas(scene, "ExitCanvas", {1280, 720}, 20);
  canvas.AddComponent<CanvasFit>();
  canvas.SetLayerRecursively(layer);
  Button& exit =
      uikit::CreateButton(canvas, "ExitButton", "LOBBY", {{1, 1}, {150, 48}, {-95, -45}});
  // The clip is captured by copy, so the listener keeps no reference to the sound bank.
  exit.onClick.AddListener(exit, [click = sounds.buttonClick](Button& b) {
    if (click) PlayClipAtPoint(b.app(), click, {}, 0.6f);
    b.app().scenes().LoadScene("lobby");
  });
  // The button's nodes did not exist when the canvas got its layer, so they are given it here.
  exit.node().SetLayerRecursively(layer);
}

}  // namespace

void BuildTrainingStages(Scene& scene) {
  const SoundBank& sounds = Sounds(scene.app());
  InteractiveSwitch* first = StageSwitch(scene, "Course/Stage 1", sounds);
  InteractiveSwitch* second = StageSwitch(scene, "Course/Stage 2", sounds);
  SceneNode* finishPad = scene.FindPath("Course/Finish");
  // The chain needs all three pads; without one, the timer, hints and exit button are not set up
  // either.
  if (!first || !second || !finishPad) return;
  first->startVisible = true;
  first->timeTrial = true;
  first->nextStage = second;
  InteractiveSwitch& finish = finishPad->AddComponent<InteractiveSwitch>();
  finish.levelEnd = true;
  finish.activateSound = sounds.levelUp;
  // The finish brings the first pad back for another run at the best time.
  finish.nextStage = first;
  // This link has to wait until the finish switch exists.
  second->nextStage = &finish;

  if (SceneNode* timer = scene.FindPath("GameController/ScreenHUD/Timer"))
    timer->AddComponent<TimeTrialManager>();
  else
    Log::Error("Training: no time-trial labels on the HUD");

  SceneNode* info = scene.FindPath("GameController/ScreenHUD/InfoUI");
  const std::pair<const char*, const char*> hints[] = {
      {"Course/Hints/Hint Climb",
       "Run at a wall or a ledge and press SPACE to climb it. C crouches."},
      {"Course/Hints/Hint Shoot",
       "Take a weapon from the rack (E), step on the blue pad, then aim (right mouse) and shoot "
       "(left mouse) the targets."},
  };
  for (auto [path, text] : hints) {
    SceneNode* area = scene.FindPath(path);
    // A missing hint area is skipped and the other one still works.
    if (!area) continue;
    HintManagement& hint = area->AddComponent<HintManagement>();
    hint.message = text;
    hint.InfoUI = info;
  }

  SceneNode* hud = scene.FindPath("GameController/ScreenHUD");
  ExitButton(scene, hud ? hud->layer() : 5, sounds);
}

}  // namespace isl::content
