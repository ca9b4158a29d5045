#include "content/PlaneDrop.hpp"

#include "content/CanvasFit.hpp"
#include "content/SoundBank.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl::content {

namespace {
// A round button over the fire button's corner (the play controls are
// hidden until the landing, so nothing else sits there meanwhile).
Button& DropButton(SceneNode& canvas, const char* name, const char* label, Color color) {
  Button& b = uikit::CreateButton(canvas, name, label, {{1, 0}, {170, 170}, {-70, 90}}, color);
  if (SceneNode* t = b.node().Find("Text"))
    if (Text* text = t->GetComponent<Text>()) {
      text->fontSize = 34;
      text->bold = true;
    }
  return b;
}
}  // namespace

PlaneJumpSystem* BuildPlaneDrop(Scene& scene) {
  SceneNode* plane = scene.FindPath("Plane");
  SceneNode* seat = scene.FindPath("Plane/SeatPoint");
  SceneNode* end = scene.FindPath("PlaneEndPoint");
  SceneNode* holder = scene.FindPath("CameraHolder");
  SceneNode* player = scene.FindPath("Player");
  SceneNode* mainCam = scene.FindPath("Main Camera");
  if (!plane || !seat || !end || !holder || !player || !mainCam) {
    Log::Warning("plane drop: the match objects are missing; no drop in this scene");
    return nullptr;
  }
  // The seat view: behind and above the plane, looking past it down at the
  // island ahead (from inside the fuselage the walls would fill the view).
  seat->set_localPosition({0, 20, -38});
  seat->set_localRotation(Quat::Euler(28, 0, 0));
  if (!mainCam->GetComponent<AudioListener>()) mainCam->AddComponent<AudioListener>();

  SceneNode& canvas = uikit::CreateCanvas(scene, "DropCanvas", {1280, 720}, 12);
  canvas.set_layer(5);
  canvas.AddComponent<CanvasFit>();
  // Top middle, under the zone timer: the seconds to the automatic jump,
  // captioned (the caption goes with the label at the jump).
  Text& countdown =
      uikit::CreateText(canvas, "AutoJumpText", "00:12", 44, {{0.5f, 1}, {300, 56}, {0, -190}});
  countdown.bold = true;
  countdown.shadowColor = Color{0, 0, 0, 0.7f};
  countdown.raycastTarget = false;
  Text& caption = uikit::CreateText(countdown.node(), "Caption", "AUTO JUMP IN", 22,
                                    {{0.5f, 1}, {300, 30}, {0, 30}});
  caption.shadowColor = Color{0, 0, 0, 0.7f};
  caption.raycastTarget = false;
  Button& jump = DropButton(canvas, "JumpButton", "JUMP", {0.95f, 0.55f, 0.1f, 1});
  Button& chute = DropButton(canvas, "OpenParachuteButton", "OPEN", {0.2f, 0.6f, 0.95f, 1});

  SceneNode& dropAudio = scene.CreateNode("DropAudio");
  dropAudio.set_tag("Sound");
  AudioSource& voice = dropAudio.AddComponent<AudioSource>();
  voice.playOnAwake = false;

  SceneNode& sys = scene.CreateNode("PlaneJumpSystem");
  PlaneJumpSystem& drop = sys.AddComponent<PlaneJumpSystem>();
  drop.audioSource = &voice;
  drop.parachuteOpenSound = Sounds(scene.app()).parachute;
  drop.player = player;
  drop.planeRoot = plane;
  drop.seatPoint = seat;
  drop.cameraHolder = holder;
  drop.mainCam = mainCam->GetComponent<Camera>();
  drop.planeEndPoint = end;
  if (SceneNode* orbit = scene.FindPath("Orbit Camera"))
    drop.orbitCam = orbit->GetComponent<ThirdPersonOrbitCam>();
  drop.jumpButton = &jump.node();
  drop.openParachuteButton = &chute.node();
  drop.allControls = scene.FindPath("TCX-FPP-Rig/TCX-Canvas");
  drop.playerAnim = player->GetComponentInChildren<AnimationDriver>(true);
  drop.parachuteModel = player->FindDeep("Parachute");
  drop.autoJumpText = &countdown;

  jump.onClick.AddListener(drop, &PlaneJumpSystem::Jump);
  chute.onClick.AddListener(drop, &PlaneJumpSystem::OpenParachute);
  canvas.SetLayerRecursively(5);
  return &drop;
}

}  // namespace isl::content
