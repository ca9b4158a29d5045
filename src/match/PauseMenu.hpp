// The in-match pause menu: the on-screen "Pause" button (Escape) hides the
// touch controls, shows the panel and stops game time, and Escape again
// resumes; the panel holds the lobby's
// settings (sensitivities, volumes, quality preset, colour grading), a save
// button, resume and exit to the startup scene.
#pragma once

#include <vector>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SavePlayerData;
class SceneNode;
class Slider;
class Toggle;

class PauseMenu : public Behaviour {
 public:
  ISL_CLONEABLE(PauseMenu)
  void RemapRefs(const CloneMap& m) override {
    m.Remap(PlayerControls, thisObject, CamV, CamH, AimV, AimH, SFX, MUSIC, GFQ, ColorG,
            playerData);
  }

  /// The touch controls' canvas; looked up by the name "TCX-Canvas" when unset.
  Ref<SceneNode> PlayerControls;
  /// The pause panel.
  Ref<SceneNode> thisObject;
  Ref<Slider> CamV, CamH, AimV, AimH, SFX, MUSIC;
  /// One toggle per quality preset; colour grading off (0) and on (1).
  std::vector<Ref<Toggle>> GFQ, ColorG;
  Ref<SavePlayerData> playerData;

  void Start() override;
  void Update() override;

  void LoadSettings();
  /// Puts the profile's settings into the panel's controls.
  void LoadSettingsValues();
  void OnGraphicsChanged(int i);
  void OnColorGChange(int i);
  /// 1 to 4: CamH, CamV, AimH, AimV into CamSX, CamSY, AimSX, AimSY.
  void CamSensivity(int type);
  /// 1: the effects slider into SFX, 2: the music slider into MUSIC.
  void SfxAndMusic(int i);
  /// Reads all six sliders into the profile, saves it locally and to the cloud.
  void OnSave();
  void OnResume();
  void OnExit();

  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  bool controlsShownBeforePause_ = true;
};

}  // namespace isl
