/*
 * Runs the lobby from its first frame to the loading of the match, with the profile component as
 * the shared state. Start loads the profile, copies its outfit into the pending numbers and brings
 * level, coins and graphics settings to the screen. The settings handlers change the profile in
 * memory at once, and SaveSettings then asks it to store them. A rewarded video ends in
 * CompleteMethod, which copies the pending outfit into the profile before saving it.
 */
#include "lobby/MainMenu.hpp"

#include <algorithm>

#include "ads/AdManager.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Renderer.hpp"

namespace isl {

std::string FormatN0(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in front of a digit when the count of digits still to come, itself included, is
    // a multiple of 3. For 12000, n is 5 and the comma falls before i = 2, giving "12,000".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

namespace {

void Show(const Ref<SceneNode>& n, bool on) {
  if (n) n->SetActive(on);
}

/// The label under the popup's child "Text" and the popup's child "WatchVideo".
Text* PopupLabel(SceneNode& popup) {
  // Null when the popup has no such child or no label below it; the callers then leave the text
  // alone.
  SceneNode* t = popup.Find("Text");
  return t ? t->GetComponentInChildren<Text>(true) : nullptr;
}

}  // namespace

void MainMenu::Awake() {
  // The scene's buttons may call these by name.
  DefineOperation("StartGame", [this] { StartGame(); });
  DefineOperation("SaveSettings", [this] { SaveSettings(); });
  DefineOperation("OnClickSetting", [this] { OnClickSetting(); });
  DefineOperation("OnClickSettingBack", [this] { OnClickSettingBack(); });
  DefineOperation("ShowRewerdVideo", [this] { ShowRewerdVideo(); });
  DefineOperation("OnVideoAdClicked", [this] { OnVideoAdClicked(); });
  DefineOperation("ShowAdPopup", [this] { ShowAdPopup(); });
}

void MainMenu::Start() {
  if (SceneNode* menu = app().Find("PlayerMenu"))
    player = menu->GetComponentInChildren<ClothManager>(true);
  if (SceneNode* data = app().Find("PlayerData"))
    playerData = data->GetComponentInChildren<SavePlayerData>(true);
  // Without a profile the figure is not dressed here, the pending numbers stay 0 and no settings
  // are applied.
  if (!playerData) {
    Log::Warning("main menu: no profile store \"PlayerData\" in the lobby");
    return;
  }
  SavePlayerData& p = *playerData;
  p.LoadLocal();
  // The panel appears 2 s later; the rest of the start sequence does not wait for it.
  if (p.Startup == 0) StartRoutine(Privicy());
  if (player) WearProfileOutfit(*player, p);
  // The pending outfit starts equal to the saved one, because CompleteMethod writes all five
  // numbers back: a category that was not previewed must keep its saved value.
  HEAD = p.head;
  JACKET = p.jacket;
  HAT = p.hat;
  SHOES = p.shoes;
  PANT = p.pant;
  UpdateLevelAndScore();
  LoadSettings();
}

void MainMenu::UpdateLevelAndScore() {
  if (!playerData) return;
  const SavePlayerData& p = *playerData;
  // The rank counts from 0, the shown level from 1: rank 0 reads "1". Widening before the addition
  // keeps the largest int from overflowing.
  if (LevelText) LevelText->text = std::to_string(static_cast<long long>(p.rank) + 1);
  if (CoinText) CoinText->text = FormatN0(p.coin);
  if (RankIcon && !LevelSprite.empty()) {
    int n = static_cast<int>(LevelSprite.size());
    // With 5 badges, rank 7 shows entry 4 and a negative rank shows entry 0. The empty check above
    // is needed, since clamp requires a lower bound no greater than the upper one.
    RankIcon->sprite = LevelSprite[std::clamp(p.rank, 0, n - 1)];
  }
}

void MainMenu::LoadSettings() {
  if (!playerData) return;
  app().System<Renderer>().SetQualityLevel(playerData->GraphicsQuality, true);
  // Read back so that the profile holds the level the renderer reports, which need not be the one
  // asked for.
  playerData->GraphicsQuality = app().System<Renderer>().qualityLevel();
  OnColorGChange(playerData->ColorGrading);
}

void MainMenu::LoadSettingsValues() {
  if (!playerData) return;
  // Each slider's own change handler writes the value back to the profile;
  // read the profile first so that one slider's write cannot touch another.
  const ProfileRecord p = *playerData;
  if (CamH) CamH->set_value(p.CamSX);
  if (CamV) CamV->set_value(p.CamSY);
  if (AimH) AimH->set_value(p.AimSX);
  if (AimV) AimV->set_value(p.AimSY);
  if (SFX) SFX->set_value(p.SFX);
  if (MUSIC) MUSIC->set_value(p.MUSIC);
  auto switchOn = [](std::vector<Ref<Toggle>>& list, int i) {
    // An index outside the list switches no toggle on, so the group stays as it was.
    if (i >= 0 && i < static_cast<int>(list.size()) && list[i]) list[i]->set_isOn(true);
  };
  switchOn(GFQ, p.GraphicsQuality);
  switchOn(ColorG, p.ColorGrading);
}

void MainMenu::OnGraphicsChanged(int i) {
  Renderer& r = app().System<Renderer>();
  r.SetQualityLevel(i, true);
  if (playerData) playerData->GraphicsQuality = r.qualityLevel();
}

void MainMenu::OnColorGChange(int i) {
  // Stored before the camera lookup, so the choice is kept even when the scene has no main camera
  // or the camera has no colour correction.
  if (playerData) playerData->ColorGrading = i;
  SceneNode* cam = app().FindWithTag("MainCamera");
  if (!cam) return;
  if (auto* cc = cam->GetComponent<ColorCorrectionCurves>()) cc->set_enabled(i == 1);
}

// Called with the number of the slider that moved. An unset slider or another number leaves the
// profile unchanged, and the new value stays in memory until the profile is saved.
void MainMenu::CamSensivity(int type) {
  if (!playerData) return;
  SavePlayerData& p = *playerData;
  switch (type) {
    case 1:
      if (CamH) p.CamSX = CamH->value();
      break;
    case 2:
      if (CamV) p.CamSY = CamV->value();
      break;
    case 3:
      if (AimH) p.AimSX = AimH->value();
      break;
    case 4:
      if (AimV) p.AimSY = AimV->value();
      break;
    default:
      break;
  }
}

void MainMenu::SfxAndMusic(int i) {
  if (!playerData) return;
  if (i == 1 && SFX) playerData->SFX = SFX->value();
  if (i == 2 && MUSIC) playerData->MUSIC = MUSIC->value();
}

void MainMenu::SaveSettings() {
  if (!playerData) return;
  playerData->SaveSetting();  // locally, then the cloud write, not awaited
  Log::Message("Saved");
}

void MainMenu::OnClickSetting() {
  Show(Main, false);
  Show(SettingMenu, true);
  Show(Scene, false);
  // Refilled at each opening, so the controls show the profile's present values and not what they
  // held when the panel was last closed.
  LoadSettingsValues();
}

// Only switches the panels and does not save; changed settings remain in the profile's memory.
void MainMenu::OnClickSettingBack() {
  Show(Main, true);
  Show(SettingMenu, false);
  Show(Scene, true);
}

void MainMenu::StartGame() {
  // A second press while the match loads would start a second load.
  if (loading_) return;
  if (AudioSource* click = node().GetComponentInChildren<AudioSource>()) click->Play();
  StartRoutine(StartLoading());
}

TimedRoutine MainMenu::Privicy() {
  co_await WaitForSeconds(2);
  Show(PrivicyP, true);
  Show(Msg, true);
}

TimedRoutine MainMenu::StartLoading() {
  loading_ = app().scenes().LoadSceneAsync("level1");
  // A load that could not be started leaves loading_ null, so StartGame accepts another press.
  if (!loading_) co_return;
  // The routine's own share keeps the operation alive across the frames it waits through.
  std::shared_ptr<AsyncLoad> op = loading_;
  while (!op->isDone) {
    if (LoadingBar) LoadingBar->set_value(op->progress);
    co_await NextFrame();
  }
}

// Sets the text and the button anew each time, because CompleteMethod leaves the same popup with
// "Item Unlocked!" and its button hidden.
void MainMenu::ShowAdPopup() {
  if (!RewerdMsg) return;
  if (Text* label = PopupLabel(*RewerdMsg)) label->text = "Watch Video to Unlock Skin";
  RewerdMsg->SetActive(true);
  if (SceneNode* watch = RewerdMsg->Find("WatchVideo")) watch->SetActive(true);
}

void MainMenu::ShowRewerdVideo() {
  AdManager* ads = app().FindObjectOfType<AdManager>();
  if (!ads) {
    Log::Warning("main menu: no ads controller to show a rewarded video");
    return;
  }
  // The reward arrives on the game thread, possibly after the lobby is gone.
  ads->ShowAdmobRewardVideo([menu = Ref<MainMenu>(this)](const AdReward& reward) {
    if (menu) menu->CompleteMethod(true, reward.type);
  });
}

// The order matters: the pending numbers must be in the profile before it is saved, and the popup
// changes last. All five categories are copied, so several previews are kept by one reward.
void MainMenu::CompleteMethod(bool completed, const std::string& /*advertiser*/) {
  Log::Message(std::string("Ad Completed: ") + (completed ? "True" : "False"));
  if (!completed) return;
  if (playerData) {
    SavePlayerData& p = *playerData;
    p.head = HEAD;
    p.jacket = JACKET;
    p.hat = HAT;
    p.shoes = SHOES;
    p.pant = PANT;
  }
  UnlockSelectedItem();
  if (playerData) playerData->save();  // locally, then the cloud write, not awaited
  if (!RewerdMsg) return;
  if (Text* label = PopupLabel(*RewerdMsg)) label->text = "Item Unlocked!";
  if (SceneNode* watch = RewerdMsg->Find("WatchVideo")) watch->SetActive(false);
  RewerdMsg->SetActive(true);
}

}  // namespace isl
