#include "content/ProfileObjects.hpp"

#include "lobby/ClothManager.hpp"
#include "lobby/LoadOutfit.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"
#include "profile/GoogleLoginManager.hpp"
#include "profile/NameSetupUI.hpp"
#include "profile/SavePlayerData.hpp"
#include "profile/ShowPlayerName.hpp"

namespace isl::content {

SavePlayerData& AddPlayerData(Scene& scene) {
  auto& data = scene.CreateNode("PlayerData").AddComponent<SavePlayerData>();
  // A new player starts in short hair: the first three hair-or-hat entries
  // are the helmets found in the match.
  data.hat = 4;
  return data;
}

void AddGameServicesLogin(Scene& scene) {
  scene.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>();
}

NameSetupUI& AddNamePrompt(Scene& scene, SavePlayerData& saveData) {
  // Above the lobby's own canvases; the dimmed backdrop takes every tap
  // while the prompt is up.
  SceneNode& canvas = uikit::CreateCanvas(scene, "NamePrompt", {1280, 720}, 40);
  auto& ui = canvas.AddComponent<NameSetupUI>();
  SceneNode& panel = uikit::CreateStretched(canvas, "NamePanel");
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.6f};
  Image& box = uikit::CreatePanel(panel, "Box", {{0.5f, 0.5f}, {560, 280}, {0, 0}});
  uikit::CreateText(box.node(), "Title", "ENTER YOUR NAME", 30, {{0.5f, 1}, {520, 50}, {0, -45}});
  InputField& input = uikit::CreateInputField(box.node(), "NameInput", "At least 3 characters",
                                              {{0.5f, 0.5f}, {460, 56}, {0, 5}});
  Button& confirm =
      uikit::CreateButton(box.node(), "ConfirmButton", "OK", {{0.5f, 0}, {200, 56}, {0, 50}});
  ui.panel = &panel;
  ui.nameInput = &input;
  ui.saveData = &saveData;
  confirm.onClick.AddListener(ui, &NameSetupUI::ConfirmName);
  // Enter confirms as the button does; the prompt's own rules decide.
  input.onSubmit.AddListener(ui, [](NameSetupUI& prompt, const std::string& text) {
    if (prompt.ConfirmName(text)) return;
    // Too short: the prompt stays, and so does the keyboard.
    if (prompt.nameInput) prompt.nameInput->Focus();
  });
  return ui;
}

ShowPlayerName& AddPlayerNameLabel(Scene& scene) {
  SceneNode& canvas = uikit::CreateCanvas(scene, "PlayerNameHUD", {1280, 720}, 5);
  // In the lobby's player card, beside the rank badge.
  Text& text = uikit::CreateText(canvas, "PlayerName", "", 26, {{0, 1}, {320, 40}, {124, -28}},
                                 TextAnchor::MiddleLeft);
  text.shadowColor = Color{0, 0, 0, 0.55f};
  text.bold = true;
  auto& show = canvas.AddComponent<ShowPlayerName>();
  show.nameText = &text;
  return show;
}

void AddLobbyProfile(Scene& scene) {
  SavePlayerData& data = AddPlayerData(scene);
  AddNamePrompt(scene, data);
  AddPlayerNameLabel(scene);
}

void AddOutfitApplier(Scene& scene, const char* path, bool wearStoredKeys) {
  SceneNode* figure = scene.FindPath(path);
  if (!figure) {
    Log::Warning(std::string("outfit: no figure at \"") + path + "\" to dress");
    return;
  }
  auto& cloth = figure->AddComponent<ClothManager>();
  BindOutfitPieces(cloth, *figure);
  if (wearStoredKeys) figure->AddComponent<LoadOutfit>().cloth = &cloth;
}

}  // namespace isl::content
