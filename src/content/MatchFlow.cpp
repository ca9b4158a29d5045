/*
 * Builds the parts of a match that sit around the fighting: the controller with its counters, the
 * victory and defeat panels, the marker over a bot, the music and the pause panel. BuildMatchFlow
 * looks up nodes the scene already has, adds widgets and behaviours to them, and stores pointers
 * to these in the GameController and PauseMenu fields. The small builders above it each make one
 * piece and return it or fill in the menu they are given. Control runs the other way at play time:
 * buttons, sliders and toggles call back into those two behaviours. The scene's HUD, maps and
 * player therefore have to exist before the call.
 */
#include "content/MatchFlow.hpp"

#include <string>

#include "content/CanvasFit.hpp"
#include "content/MatchBanner.hpp"
#include "content/SoundBank.hpp"
#include "lobby/LoadOutfit.hpp"
#include "match/GameController.hpp"
#include "match/PauseMenu.hpp"
#include "match/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/QualitySettings.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

namespace {
constexpr int kUiLayer = 5;
using uikit::Place;

// Labels ignore touches, so a caption lying over a button or a slider does not take its input. The
// reference is returned so that a caller can make the text bold or hand it to the controller for
// later updates.
Text& Label(SceneNode& parent, const char* name, const std::string& text, float size,
            const Place& place, TextAnchor align = TextAnchor::MiddleCenter,
            Color color = Color::White()) {
  Text& t = uikit::CreateText(parent, name, text, size, place, align, color);
  t.raycastTarget = false;
  t.shadowColor = Color{0, 0, 0, 0.6f};
  return t;
}

// A result panel: a dimmed screen, a title, a line and the lobby button.
SceneNode& ResultPanel(SceneNode& canvas, const char* name, const char* title, const char* line,
                       Color accent, GameController& gc) {
  SceneNode& panel = uikit::CreateStretched(canvas, name);
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.55f};
  Image& box = uikit::CreatePanel(panel, "Box", {{0.5f, 0.5f}, {620, 330}, {0, 10}});
  Text& t = Label(box.node(), "Title", title, 58, {{0.5f, 1}, {600, 80}, {0, -30}},
                  TextAnchor::MiddleCenter, accent);
  t.bold = true;
  Label(box.node(), "Text", line, 24, {{0.5f, 0.5f}, {580, 40}, {0, 10}});
  Button& lobby =
      uikit::CreateButton(box.node(), "LobbyButton", "LOBBY", {{0.5f, 0}, {240, 70}, {0, 40}});
  // The listener is tied to the controller and not to the panel, so one ClickLobby serves both the
  // victory and the defeat panel.
  lobby.onClick.AddListener(gc, &GameController::ClickLobby);
  // Starts hidden. BuildMatchFlow keeps the returned panel in a GameController field, which is how
  // it can be shown later.
  panel.SetActive(false);
  return panel;
}

Slider& SettingSlider(SceneNode& parent, const char* name, const char* label, float y, float min,
                      float max) {
  Label(parent, (std::string(name) + "Label").c_str(), label, 20, {{0, 1}, {200, 36}, {30, y}},
        TextAnchor::MiddleLeft);
  // The slider is 30 high and its label 36, so starting 3 lower puts both on one centre line: with
  // y = -100 the label spans -100 to -136 and the slider -103 to -133, both centred on -118.
  return uikit::CreateSlider(parent, name, {{0, 1}, {300, 30}, {240, y - 3}}, min, max, min);
}

MeshPtr MarkerMesh() {
  // A downward arrow: a cone on a short shaft, seen from far above the island.
  auto mesh = std::make_shared<Mesh>();
  Color red{0.95f, 0.2f, 0.15f};
  // Half a turn about x points the cone's tip down. The shaft is 2.4 tall and centred at 2.4, so
  // it spans 1.2 to 3.6 and stands on the cone's upturned base.
  AppendMesh(*mesh, *MakeCone(1.6f, 2.6f, 12), {0, 0, 0}, Quat::Euler(180, 0, 0), Vec3::One(), red);
  AppendMesh(*mesh, *MakeBox({0.9f, 2.4f, 0.9f}), {0, 2.4f, 0}, {}, Vec3::One(), red);
  return mesh;
}

void BuildPausePanel(Scene& scene, PauseMenu& menu) {
  // Order 60 puts the pause panel over the result canvas at 50 and the map canvas at 15.
  SceneNode& canvas = uikit::CreateCanvas(scene, "PauseCanvas", {1280, 720}, 60);
  canvas.AddComponent<CanvasFit>();
  SceneNode& panel = uikit::CreateStretched(canvas, "PausePanel");
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.6f};
  Image& box = uikit::CreatePanel(panel, "Box", {{0.5f, 0.5f}, {900, 600}, {}});
  SceneNode& b = box.node();
  Label(b, "Title", "PAUSED", 40, {{0.5f, 1}, {400, 56}, {0, -18}}).bold = true;

  // Left: the look rates and the volumes.
  menu.CamH = &SettingSlider(b, "CamH", "Camera left-right", -100, 0.05f, 1.5f);
  // The four look rates stop at 0.05, so no slider can set a rate of zero and freeze the view. The
  // two volumes below do reach 0, which is silence.
  menu.CamV = &SettingSlider(b, "CamV", "Camera up-down", -150, 0.05f, 1.5f);
  menu.AimH = &SettingSlider(b, "AimH", "Aim left-right", -200, 0.05f, 1.5f);
  menu.AimV = &SettingSlider(b, "AimV", "Aim up-down", -250, 0.05f, 1.5f);
  menu.SFX = &SettingSlider(b, "SFX", "Effects volume", -320, 0, 1);
  menu.MUSIC = &SettingSlider(b, "MUSIC", "Music volume", -370, 0, 1);
  int n = 1;
  for (Slider* s : {menu.CamH.get(), menu.CamV.get(), menu.AimH.get(), menu.AimV.get()}) {
    // Copied for the lambda, because n moves on with the loop. The numbers follow the list: 1 is
    // CamH, 2 CamV, 3 AimH and 4 AimV, so reordering the list changes which setting CamSensivity
    // is told about.
    int type = n++;
    s->onValueChanged.AddListener(menu, [type](PauseMenu& m, float) { m.CamSensivity(type); });
  }
  menu.SFX->onValueChanged.AddListener(menu, [](PauseMenu& m, float) { m.SfxAndMusic(1); });
  menu.MUSIC->onValueChanged.AddListener(menu, [](PauseMenu& m, float) { m.SfxAndMusic(2); });

  // Right: the quality preset and the colour grading.
  Label(b, "QualityLabel", "Graphics", 20, {{1, 1}, {300, 36}, {-30, -100}},
        TextAnchor::MiddleLeft);
  auto& quality = b.AddComponent<ToggleGroup>();
  for (int i = 0; i < kQualityLevelCount; ++i) {
    // Two columns, low presets first.
    float x = -180 + 160.0f * (i % 2), y = -140 - 42.0f * (i / 2);
    // Integer division gives the row and the remainder the column: preset 3 lands in the second
    // column of the second row, at x = -20, y = -182.
    Toggle& t = uikit::CreateToggle(b, "Quality" + std::to_string(i), QualityPresetFor(i).name,
                                    {{1, 1}, {150, 34}, {x, y}}, &quality);
    // Added in loop order, so the position in GFQ equals the quality level that the listener
    // passes on.
    menu.GFQ.emplace_back(&t);
    t.onValueChanged.AddListener(menu, [i](PauseMenu& m, bool on) {
      // Choosing one toggle of a group switches another off; the test lets only the newly chosen
      // level through.
      if (on) m.OnGraphicsChanged(i);
    });
  }
  Label(b, "GradingLabel", "Colour grading", 20, {{1, 1}, {300, 36}, {-30, -280}},
        TextAnchor::MiddleLeft);
  // The box already carries the quality group, so grading gets a node and a group of its own. The
  // two choices then stay independent.
  SceneNode& gradingHolder = uikit::CreateRect(b, "Grading", {{1, 1}, {300, 40}, {-30, -320}});
  auto& grading = gradingHolder.AddComponent<ToggleGroup>();
  const char* gradingNames[] = {"Off", "On"};
  for (int i = 0; i < 2; ++i) {
    Toggle& t =
        uikit::CreateToggle(gradingHolder, std::string("Grading") + gradingNames[i],
                            gradingNames[i], {{0, 0.5f}, {120, 36}, {130.0f * i, 0}}, &grading);
    menu.ColorG.emplace_back(&t);
    t.onValueChanged.AddListener(menu, [i](PauseMenu& m, bool on) {
      // Passes 0 for "Off" and 1 for "On", the same order as in ColorG.
      if (on) m.OnColorGChange(i);
    });
  }

  // Bottom: save, resume, exit.
  Button& save = uikit::CreateButton(b, "SaveButton", "SAVE", {{0.5f, 0}, {220, 64}, {-250, 36}});
  Button& resume = uikit::CreateButton(b, "ResumeButton", "RESUME", {{0.5f, 0}, {220, 64}, {0, 36}},
                                       Color{0.2f, 0.65f, 0.35f, 1});
  Button& exit = uikit::CreateButton(b, "ExitButton", "EXIT", {{0.5f, 0}, {220, 64}, {250, 36}},
                                     Color{0.75f, 0.2f, 0.2f, 1});
  save.onClick.AddListener(menu, &PauseMenu::OnSave);
  resume.onClick.AddListener(menu, &PauseMenu::OnResume);
  exit.onClick.AddListener(menu, &PauseMenu::OnExit);
  // The menu behaviour lives on a separate node, so switching this panel off leaves PauseMenu
  // itself active.
  menu.thisObject = &panel;
  // Comes last so that it reaches every widget created above.
  canvas.SetLayerRecursively(kUiLayer);
}

// The sky's lower half shows where the sea ends at the camera's far plane:
// give it the fogged sea's colour, and fog the sea out before that plane.
void MendSky(Scene& scene) {
  scene.ForEachNode([](SceneNode& n) {
    if (Environment* env = n.GetComponent<Environment>()) {
      env->skyGround = env->skyHorizon;
      // Only ever shortens the fog: an end of 2500 becomes 1900, while 800 stays 800.
      env->fogEnd = std::min(env->fogEnd, 1900.0f);
    }
  });
}
}  // namespace

// Only the controller node and its ScreenHUD are required. A missing Player, Plane or Musics node
// just skips the step that needs it.
MatchFlowParts BuildMatchFlow(Scene& scene) {
  MatchFlowParts parts;
  SceneNode* gcNode = scene.FindPath("GameController");
  SceneNode* hud = scene.FindPath("GameController/ScreenHUD");
  if (!gcNode || !hud) {
    Log::Warning("match flow: the scene has no \"GameController/ScreenHUD\"; no match controller");
    // Leaves before anything in the scene is changed, with no member of the result filled in.
    return parts;
  }
  const SoundBank& sounds = Sounds(scene.app());
  MendSky(scene);

  // The match controller dresses the player from the profile, as the lobby
  // menu dressed the lobby's figure; the store's own outfit loader would
  // dress it again with the unshifted keys when the jump activates it.
  if (SceneNode* player = scene.FindPath("Player"))
    if (auto* loader = player->GetComponent<LoadOutfit>()) loader->set_enabled(false);

  GameController& gc = gcNode->AddComponent<GameController>();
  parts.controller = &gc;
  gc.EnemysGroup = scene.FindPath("Enemys");
  gc.smile = sounds.laughter;
  gc.LevelUpAudo = sounds.levelUp;
  gc.LevelFinish = sounds.win;
  gc.LoseClip = sounds.lose;
  SceneNode& voice = scene.CreateNode("Audio", gcNode);
  voice.set_tag("Sound");
  // This source has no clip and does not start by itself; it stays silent until something plays
  // through it.
  voice.AddComponent<AudioSource>().playOnAwake = false;

  // Top right, left of the minimap: the bots still alive.
  Image& alive = uikit::CreatePanel(*hud, "AliveBox", {{1, 1}, {120, 56}, {-470, -22}},
                                    Color{0.05f, 0.07f, 0.1f, 0.55f});
  alive.raycastTarget = false;
  Label(alive.node(), "Caption", "ALIVE", 14, {{0.5f, 1}, {120, 18}, {0, -3}});
  Text& counter = Label(alive.node(), "EnemyCounter", "0", 28, {{0.5f, 0}, {120, 36}, {0, 2}});
  counter.bold = true;
  gc.EnemyCounter = &counter;
  // Top, between the weapon and the pause button: level and coin progress.
  Image& progress = uikit::CreatePanel(*hud, "Progress", {{0.5f, 1}, {220, 44}, {-150, -22}},
                                       Color{0.05f, 0.07f, 0.1f, 0.45f});
  progress.raycastTarget = false;
  Label(progress.node(), "LevelCaption", "LEVEL", 16, {{0, 0.5f}, {60, 36}, {12, 0}},
        TextAnchor::MiddleLeft);
  Text& level = Label(progress.node(), "Level", "1", 24, {{0, 0.5f}, {50, 36}, {70, 0}},
                      TextAnchor::MiddleLeft, Color{1, 0.85f, 0.3f});
  level.bold = true;
  gc.level = &level;
  // The coin text's box spans 98 to 208 of the 220 wide panel and the level's 70 to 120. They
  // overlap, and the opposite alignments keep short texts apart.
  Text& coins = Label(progress.node(), "Coin", "0 / 100", 20, {{1, 0.5f}, {110, 36}, {-12, 0}},
                      TextAnchor::MiddleRight);
  gc.coin = &coins;
  hud->AddComponent<CanvasFit>();

  // Banners and result panels above the controls and the maps.
  SceneNode& results = uikit::CreateCanvas(scene, "ResultCanvas", {1280, 720}, 50);
  results.AddComponent<CanvasFit>();
  Image& banner = uikit::CreatePanel(results, "LevelUp", {{0.5f, 0.5f}, {460, 110}, {0, 150}},
                                     Color{0.1f, 0.35f, 0.15f, 0.9f});
  banner.raycastTarget = false;
  Label(banner.node(), "Title", "LEVEL UP!", 44, {{0.5f, 0.5f}, {440, 70}, {0, 12}},
        TextAnchor::MiddleCenter, Color{1, 0.9f, 0.35f})
      .bold = true;
  Label(banner.node(), "Text", "New rank reached", 20, {{0.5f, 0}, {440, 30}, {0, 10}});
  banner.node().SetActive(false);
  gc.levelUPGUI = &banner.node();
  gc.levelFinished = &ResultPanel(results, "LevelFinished", "VICTORY",
                                  "You are the last one standing", Color{1, 0.85f, 0.3f}, gc);
  gc.levelLose = &ResultPanel(results, "LevelLose", "ELIMINATED", "Better luck next drop",
                              Color{1, 0.35f, 0.3f}, gc);
  results.SetLayerRecursively(kUiLayer);

  // The marker floats high over the nearest bot.
  SceneNode& arrow = scene.CreateNode("EnemyArrow");
  Material m;
  m.color = Color{0.95f, 0.2f, 0.15f};
  m.unlit = true;
  // Unlit and without a shadow, the marker keeps the same red in any light and leaves no dark spot
  // on the ground below.
  arrow.AddComponent<MeshRenderer>(MarkerMesh(), m).castShadows = false;
  arrow.set_localScale({1.5f, 1.5f, 1.5f});
  arrow.set_layer(2);
  // Gives the marker a starting place at the plane; without one it stays where it was created.
  if (SceneNode* plane = scene.FindPath("Plane")) arrow.set_position(plane->position());
  gc.Arrow = &arrow;

  // Music, with the volumes the profile asks for.
  if (SceneNode* musics = scene.FindPath("Musics")) {
    AudioSource& tune = musics->AddComponent<AudioSource>();
    tune.clip = sounds.music;
    tune.loop = true;
    tune.playOnAwake = true;
  }
  scene.CreateNode("SoundManager").AddComponent<SoundManager>();
  // Needs no wiring: it hides the ad banner when it starts and shows it again when its node is
  // destroyed.
  scene.CreateNode("MatchBanner").AddComponent<MatchBanner>();

  // The pause button's panel, and the other HUD canvases fitted too.
  PauseMenu& pause = scene.CreateNode("PauseMenu").AddComponent<PauseMenu>();
  parts.pause = &pause;
  // Fills the slider, toggle and panel fields of the menu, which PauseMenu needs before it handles
  // any of their events.
  BuildPausePanel(scene, pause);
  // A canvas that is not there yet is passed over without a warning, so the maps must be built
  // before this runs. The test keeps a canvas from getting a second CanvasFit.
  for (const char* path : {"TCX-FPP-Rig/TCX-Canvas", "MapCanvas"})
    if (SceneNode* c = scene.FindPath(path))
      if (!c->GetComponent<CanvasFit>()) c->AddComponent<CanvasFit>();
  return parts;
}

}  // namespace isl::content
