#include "content/TrainingLayout.hpp"

#include <string>

#include "content/HudLayout.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

// The course runs north (+z) from the start pad: an obstacle lane, then two
// shooting stages behind their start switches, then the finish switch.
constexpr Vec3 kStart{0, 0, -40};

void Stage(Scene& scene, SceneNode& parent, int index, float z, int minions) {
  SceneNode& stage = scene.CreateNode("Stage " + std::to_string(index), &parent);
  stage.set_position({0, 0, z});
  scene.CreateNode("Switch", &stage).set_localPosition({0, 0, -6});
  SceneNode& targets = scene.CreateNode("Targets", &stage);
  for (int i = 0; i < minions; ++i) {
    float x = -12 + 24.0f * float(i) / float(minions - 1);
    scene.CreateNode("Target " + std::to_string(i), &targets)
        .set_localPosition({x, 0, 14 + float(i % 2) * 6});
  }
  SceneNode& boss = scene.CreateNode("Boss", &targets);
  boss.set_localPosition({0, 0, 26});
  SceneNode& health = scene.CreateNode("Health", &boss);
  health.set_localPosition({0, 2.4f, 0});
  scene.CreateNode("Bar", &health);
}

}  // namespace

void BuildTrainingCourse(Scene& scene) {
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_layer(8);
  player.set_position(kStart);

  SceneNode& course = scene.CreateNode("Course");
  SceneNode& lane = scene.CreateNode("Obstacles", &course);
  // One of each climb the character knows, left to right across the lane.
  struct Obstacle {
    const char* name;
    float x, height;
  };
  for (const Obstacle& o : {Obstacle{"Low Wall", -6, 0.8f}, Obstacle{"Ledge", 0, 1.3f},
                            Obstacle{"Window Wall", 6, 1.85f}}) {
    SceneNode& n = scene.CreateNode(o.name, &lane);
    n.set_position({o.x, 0, -28});
  }
  Stage(scene, course, 1, -10, 4);
  Stage(scene, course, 2, 30, 6);
  scene.CreateNode("Finish", &course).set_position({0, 0, 64});

  SceneNode& hints = scene.CreateNode("Hints", &course);
  scene.CreateNode("Hint Climb", &hints).set_position({0, 0, -32});
  scene.CreateNode("Hint Shoot", &hints).set_position({0, 0, -16});

  SceneNode& gc = BuildGameControllerWithHud(scene);
  scene.CreateNode("Musics").set_tag("Music");
  AddTimeTrialLabels(*gc.Find("ScreenHUD/Timer"));
  AddHintPanel(*gc.Find("ScreenHUD"));
  BuildTouchControls(scene);
}

}  // namespace isl::content
