#include "match/PauseMenu.hpp"

#include "match/KeptZone.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/QualitySettings.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

void PauseMenu::Start() {
  if (!PlayerControls) {
    // By name, hidden or not: the controls may still wait for the landing.
    scene().ForEachNode([&](SceneNode& n) {
      if (!PlayerControls && n.name() == "TCX-Canvas") PlayerControls = &n;
    });
  }
  if (SceneNode* data = app().Find("PlayerData"))
    playerData = data->GetComponentInChildren<SavePlayerData>(true);
  if (thisObject) thisObject->SetActive(false);
  if (SavePlayerData* d = playerData.get()) {
    // The match controller may have loaded it already on this frame.
    if (!d->isLoaded()) d->load();
  }
  LoadSettings();
}

void PauseMenu::Update() {
  if (!app().input().GetButtonUp("Pause")) return;
  // The on-screen button hides with the controls, so a second press comes
  // from the keyboard's Escape: it resumes, as the menu's own button does.
  if (paused_) {
    OnResume();
    return;
  }
  if (PlayerControls) controlsShownBeforePause_ = PlayerControls->activeSelf();
  if (PlayerControls) PlayerControls->SetActive(false);
  if (thisObject) thisObject->SetActive(true);
  app().time().set_timeScale(0);
  // The panel opens on the profile's current settings.
  LoadSettingsValues();
  paused_ = true;
}

void PauseMenu::LoadSettings() {
  // The quality preset chosen in the lobby stays in effect; only the
  // colour grading is applied again.
  if (SavePlayerData* d = playerData.get()) OnColorGChange(d->ColorGrading);
}

void PauseMenu::LoadSettingsValues() {
  SavePlayerData* d = playerData.get();
  if (!d) return;
  // Copies first: a slider's binding writes back into the profile as it moves.
  const float camSX = d->CamSX, camSY = d->CamSY, aimSX = d->AimSX, aimSY = d->AimSY;
  const float sfx = d->SFX, music = d->MUSIC;
  if (CamH) CamH->set_value(camSX);
  if (CamV) CamV->set_value(camSY);
  if (AimH) AimH->set_value(aimSX);
  if (AimV) AimV->set_value(aimSY);
  if (SFX) SFX->set_value(sfx);
  if (MUSIC) MUSIC->set_value(music);
  const int q = d->GraphicsQuality, cg = d->ColorGrading;
  if (q >= 0 && q < static_cast<int>(GFQ.size()) && GFQ[q]) GFQ[q]->set_isOn(true);
  if (cg >= 0 && cg < static_cast<int>(ColorG.size()) && ColorG[cg]) ColorG[cg]->set_isOn(true);
}

void PauseMenu::OnGraphicsChanged(int i) {
  app().System<Renderer>().SetQualityLevel(i, true);
  if (SavePlayerData* d = playerData.get()) d->GraphicsQuality = i;
}

void PauseMenu::OnColorGChange(int i) {
  if (SavePlayerData* d = playerData.get()) d->ColorGrading = i;
  SceneNode* cam = app().FindWithTag("MainCamera");
  if (!cam) return;
  if (auto* cc = cam->GetComponent<ColorCorrectionCurves>()) cc->set_enabled(i == 1);
}

void PauseMenu::CamSensivity(int type) {
  SavePlayerData* d = playerData.get();
  if (!d) return;
  switch (type) {
    case 1:
      if (CamH) d->CamSX = CamH->value();
      break;
    case 2:
      if (CamV) d->CamSY = CamV->value();
      break;
    case 3:
      if (AimH) d->AimSX = AimH->value();
      break;
    case 4:
      if (AimV) d->AimSY = AimV->value();
      break;
    default:
      break;
  }
}

void PauseMenu::SfxAndMusic(int i) {
  SavePlayerData* d = playerData.get();
  if (!d) return;
  if (i == 1 && SFX) d->SFX = SFX->value();
  if (i == 2 && MUSIC) d->MUSIC = MUSIC->value();
}

void PauseMenu::OnSave() {
  SavePlayerData* d = playerData.get();
  if (!d) return;
  // Read again: a slider whose binding is missing still counts.
  if (CamH) d->CamSX = CamH->value();
  if (CamV) d->CamSY = CamV->value();
  if (AimH) d->AimSX = AimH->value();
  if (AimV) d->AimSY = AimV->value();
  if (SFX) d->SFX = SFX->value();
  if (MUSIC) d->MUSIC = MUSIC->value();
  d->save();
  Log::Message("Saved");
}

void PauseMenu::OnResume() {
  // The controls come back as they were: a pause before the landing must
  // not show them early.
  if (PlayerControls && paused_ && controlsShownBeforePause_) PlayerControls->SetActive(true);
  if (thisObject) thisObject->SetActive(false);
  app().time().set_timeScale(1);
  paused_ = false;
}

void PauseMenu::OnExit() {
  app().time().set_timeScale(1);
  paused_ = false;
  DestroyKeptZone(app());
  app().scenes().LoadScene(0);
}

}  // namespace isl
