// MainMenu: the lobby's menu. On its first frame it loads the profile,
// dresses the lobby figure in the saved outfit, shows level, coins and rank
// badge and applies the stored graphics settings. It runs the settings
// panel, the loading of the match behind a loading bar, the privacy panel
// and the reward popup through which the outfit previewed in the wardrobe
// becomes the saved outfit once a rewarded video has been watched. The
// wardrobe operations live in MainMenuWardrobe.cpp.
//
// Outfit numbers are 1-based as the profile holds them; the figure's
// applier is handed number - 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lobby/ClothManager.hpp"
#include "platform/app/SceneManager.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

class MainMenu : public Behaviour {
 public:
  ISL_CLONEABLE(MainMenu)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(RewerdMsg, Main, SettingMenu, Scene, FacePanel, JacketPanel, PantPanel, HairPanel,
            HatPanel, ShoesPanel, PrivicyP, Msg, CoinText, LevelText, RankIcon, CamV, CamH, AimV,
            AimH, SFX, MUSIC, GFQ, ColorG, LoadingBar, player, playerData);
  }

  /// Reward popup, with the direct children "Text" (a label) and "WatchVideo" (a button).
  Ref<SceneNode> RewerdMsg;
  Ref<SceneNode> Main;
  Ref<SceneNode> SettingMenu;
  /// The 3D set (figure and backdrop), hidden while the settings are open.
  Ref<SceneNode> Scene;
  Ref<SceneNode> FacePanel, JacketPanel, PantPanel, HairPanel, HatPanel, ShoesPanel;
  Ref<SceneNode> PrivicyP;
  Ref<SceneNode> Msg;
  Ref<Text> CoinText;
  Ref<Text> LevelText;
  Ref<Image> RankIcon;
  /// One badge per rank; a rank past the last shows the last.
  std::vector<SpritePtr> LevelSprite;
  Ref<Slider> CamV, CamH;
  Ref<Slider> AimV, AimH;
  Ref<Slider> SFX, MUSIC;
  /// One toggle per quality preset, index = preset.
  std::vector<Ref<Toggle>> GFQ;
  /// 0: colour grading off, 1: on.
  std::vector<Ref<Toggle>> ColorG;
  Ref<Slider> LoadingBar;
  /// Item number and category (1 head, 2 jacket, 3 pant, 4 shoes, 5 hair or
  /// hat) of the last wardrobe choice.
  int ClickedIndex = 0;
  int FunctionClicked = 0;
  Ref<ClothManager> player;
  Ref<SavePlayerData> playerData;
  /// The pending outfit: previewed, not yet kept.
  int HEAD = 0, JACKET = 0, HAT = 0, SHOES = 0, PANT = 0;

  void Awake() override;
  /// The start sequence.
  void Start() override;

  void UpdateLevelAndScore();
  void LoadSettings();
  void LoadSettingsValues();
  void OnGraphicsChanged(int i);
  void OnColorGChange(int i);
  /// 1 to 4: CamH, CamV, AimH, AimV into CamSX, CamSY, AimSX, AimSY.
  void CamSensivity(int type);
  /// 1: SFX, 2: MUSIC.
  void SfxAndMusic(int i);
  void SaveSettings();
  void OnClickSetting();
  void OnClickSettingBack();
  void StartGame();
  TimedRoutine Privicy();
  TimedRoutine StartLoading();
  void ShowAdPopup();
  void ShowRewerdVideo();
  void OnVideoAdClicked() { ShowRewerdVideo(); }
  void CompleteMethod(bool completed, const std::string& advertiser);

  // Wardrobe.
  void OnClickChangeSkin(int ii);
  void OnHead();
  void OnJacket();
  void OnPant();
  void OnHair();
  void OnHat();
  void OnShoes();
  /// A tab button: shows the tab's panel, hides the other five, then runs its
  /// tab operation. Tabs: 1 head, 2 jacket, 3 pant, 4 shoes, 5 hair, 6 hat.
  void OpenWardrobeTab(int tab);
  void onChangeHead(int i);
  void onChangeJacket(int i);
  void onChangePant(int i);
  void onChangeSoes(int i);
  void onChangeHairOrHat(int i);
  void UnlockSelectedItem();

  /// The pending number of a category (1 to 5), 0 for another.
  int PendingOf(int category) const;
  /// Whether the match is loading (play was pressed).
  bool loading() const { return loading_ != nullptr; }

 private:
  /// Applies lock states and the saved selection to the shown items of a panel.
  void RefreshPanel(SceneNode* panel, int profileItem);
  std::shared_ptr<AsyncLoad> loading_;
};

/// `value` with its digits grouped in thousands by commas, no decimals: the
/// "N0" format of an English number format ("12,000", "0", "-1,500").
std::string FormatN0(long long value);

}  // namespace isl
