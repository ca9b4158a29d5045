// The lobby menu in the real lobby scene: level, coins and badge, the
// privacy panel, the settings panel and its controls, the reward popup and
// the commit of the pending outfit, and the play button's load of the match.
#include <gtest/gtest.h>

#include <algorithm>

#include "LobbyTestSupport.hpp"
#include "content/RankBadges.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiKit.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {
namespace {

using LobbyTest = test::LobbyFixture;

// Drives the menu of the real lobby scene through its methods and widgets, then reads the outcome
// from the widgets, the profile in memory and the stored preferences. OpenLobby loads the scene
// anew and repoints `menu`, and profile() goes through that pointer, so stored values a test
// relies on must be set before the call. Step, StepSeconds and StepUntil move time on for delayed
// panels, videos and loads. The staged-load test builds a bare menu by hand instead, and the
// number formatting needs no scene.
TEST(FormatN0, GroupsThousandsWithCommas) {
  struct Case {
    long long value;
    const char* shown;
  } cases[] = {{0, "0"},
               {7, "7"},
               {999, "999"},
               {1000, "1,000"},
               {12000, "12,000"},
               {123456, "123,456"},
               {1000000, "1,000,000"},
               {-1500, "-1,500"}};
  for (const Case& c : cases) EXPECT_EQ(FormatN0(c.value), c.shown) << c.value;
}

// The shown level is rank + 1 without a cap, while the badge index stops at the last badge. With n
// badges, rank n + 20 reads as level n + 21 and still shows badge n - 1.
TEST_F(LobbyTest, LevelCoinsAndBadgeFollowTheProfile) {
  MainMenu& m = OpenLobby();
  const auto& badges = content::RankBadges(*app);
  ASSERT_EQ(m.LevelSprite.size(), badges.size());
  const int n = static_cast<int>(badges.size());
  // A null `level` means the expected text is worked out from the rank, because the number of
  // badges is known only at run time.
  struct Case {
    int rank, coin;
    const char* level;
    const char* coins;
    int badge;
  } cases[] = {{0, 0, "1", "0", 0},
               {1, 12000, "2", "12,000", 1},
               {n - 1, 950, nullptr, "950", n - 1},
               {n, 1234567, nullptr, "1,234,567", n - 1},
               {n + 20, 5, nullptr, "5", n - 1}};
  for (const Case& c : cases) {
    profile().rank = c.rank;
    profile().coin = c.coin;
    // The labels are redrawn by this call, so it has to follow the changes to the profile's
    // fields.
    m.UpdateLevelAndScore();
    EXPECT_EQ(m.LevelText->text, c.level ? c.level : std::to_string(c.rank + 1)) << c.rank;
    EXPECT_EQ(m.CoinText->text, c.coins) << c.coin;
    EXPECT_EQ(m.RankIcon->sprite, badges[c.badge]) << c.rank;
  }
}

// Stored outfit numbers count from 1 and the figure's lists from 0, so jacket 3 is Jackets[2], and
// wearing it hides the default body. Nothing is stored for trousers and shoes, so those two are
// compared with whatever the profile holds.
TEST_F(LobbyTest, StartDressesTheFigureAndCopiesThePendingOutfit) {
  app->prefs().SetInt("Jacket", 3);
  app->prefs().SetInt("Head", 2);
  app->prefs().SetInt("Hat", 5);
  MainMenu& m = OpenLobby();
  ASSERT_TRUE(m.player);
  EXPECT_TRUE(m.player->Jackets[2]->activeSelf());
  EXPECT_FALSE(m.player->M_Body->activeSelf());
  EXPECT_TRUE(m.player->Head[1]->activeSelf());
  EXPECT_TRUE(m.player->HatsHelmet[4]->activeSelf());
  EXPECT_EQ(m.JACKET, 3);
  EXPECT_EQ(m.HEAD, 2);
  EXPECT_EQ(m.HAT, 5);
  EXPECT_EQ(m.PANT, profile().pant);
  EXPECT_EQ(m.SHOES, profile().shoes);
}

// Both preferences are stored before the lobby opens, since its start is what carries them to the
// renderer and the camera. A stored CG of 0 switches the colour curves component off.
TEST_F(LobbyTest, StartAppliesTheStoredGraphicsSettings) {
  app->prefs().SetInt("GQ", 1);
  app->prefs().SetInt("CG", 0);
  OpenLobby();
  EXPECT_EQ(app->System<Renderer>().qualityLevel(), 1);
  EXPECT_FALSE(app->FindWithTag("MainCamera")->GetComponent<ColorCorrectionCurves>()->enabled());
  EXPECT_EQ(profile().GraphicsQuality, 1);
}

TEST_F(LobbyTest, PrivacyPanelAppearsTwoSecondsInOnlyWithStartupZero) {
  for (int startup : {0, 1}) {
    // The value has to be in place before the first frame, so it goes through the hook that
    // OpenLobby runs ahead of its Step.
    MainMenu& m = OpenLobby([startup](MainMenu& menu) {
      menu.node().scene().FindPath("PlayerData")->GetComponent<SavePlayerData>()->Startup = startup;
    });
    ASSERT_TRUE(m.PrivicyP && m.Msg);
    // The two checks bracket the delay, at about 1.9 s and 2.1 s. The single frame OpenLobby has
    // already run is small enough to stay inside that margin.
    StepSeconds(1.9f);
    EXPECT_FALSE(m.PrivicyP->activeSelf()) << startup;
    StepSeconds(0.2f);
    EXPECT_EQ(m.PrivicyP->activeSelf(), startup == 0);
    EXPECT_EQ(m.Msg->activeSelf(), startup == 0);
    StepSeconds(3);
    EXPECT_EQ(m.PrivicyP->activeSelf(), startup == 0);
  }
}

TEST_F(LobbyTest, SlidersCoverTheLookAndVolumeRanges) {
  MainMenu& m = OpenLobby();
  for (Slider* s : {m.CamH.get(), m.CamV.get(), m.AimH.get(), m.AimV.get()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->minValue, 0.05f);
    EXPECT_FLOAT_EQ(s->maxValue, 2.0f);
  }
  for (Slider* s : {m.SFX.get(), m.MUSIC.get()}) {
    EXPECT_FLOAT_EQ(s->minValue, 0.0f);
    EXPECT_FLOAT_EQ(s->maxValue, 1.0f);
  }
  // A toggle's place in these lists is the number that gets stored: the save test turns on GFQ[4]
  // and finds 4 under "GQ".
  EXPECT_EQ(m.GFQ.size(), 6u);
  EXPECT_EQ(m.ColorG.size(), 2u);
}

TEST_F(LobbyTest, SettingsOpenWithTheProfileAndBackKeepsChangesInMemoryOnly) {
  app->prefs().SetFloat("CamSX", 1.25f);
  app->prefs().SetFloat("MUSIC", 0.3f);
  MainMenu& m = OpenLobby();
  m.OnClickSetting();
  EXPECT_FALSE(m.Main->activeSelf());
  EXPECT_TRUE(m.SettingMenu->activeSelf());
  EXPECT_FALSE(m.Scene->activeSelf());
  // Opening the panel fills the sliders from the profile, which in turn took these two values from
  // the store when the lobby started.
  EXPECT_FLOAT_EQ(m.CamH->value(), 1.25f);
  EXPECT_FLOAT_EQ(m.MUSIC->value(), 0.3f);
  EXPECT_TRUE(m.GFQ[profile().GraphicsQuality]->isOn());
  EXPECT_TRUE(m.ColorG[profile().ColorGrading]->isOn());

  // Each slider drives its own field.
  m.CamH->set_value(1.8f);
  // The six values all differ, so a slider wired to another one's field would fail its check.
  m.CamV->set_value(0.2f);
  m.AimH->set_value(0.9f);
  m.AimV->set_value(1.1f);
  m.SFX->set_value(0.4f);
  m.MUSIC->set_value(0.7f);
  EXPECT_FLOAT_EQ(profile().CamSX, 1.8f);
  EXPECT_FLOAT_EQ(profile().CamSY, 0.2f);
  EXPECT_FLOAT_EQ(profile().AimSX, 0.9f);
  EXPECT_FLOAT_EQ(profile().AimSY, 1.1f);
  EXPECT_FLOAT_EQ(profile().SFX, 0.4f);
  EXPECT_FLOAT_EQ(profile().MUSIC, 0.7f);

  m.OnClickSettingBack();
  EXPECT_TRUE(m.Main->activeSelf());
  EXPECT_FALSE(m.SettingMenu->activeSelf());
  EXPECT_TRUE(m.Scene->activeSelf());
  EXPECT_FLOAT_EQ(profile().CamSX, 1.8f);                     // still in the lobby's profile
  EXPECT_FLOAT_EQ(app->prefs().GetFloat("CamSX", 0), 1.25f);  // not stored
  // This key was never stored, so its absence shows that Back writes nothing at all, not even the
  // unchanged or default values.
  EXPECT_FALSE(app->prefs().HasKey("AimSX"));

  // Opening the lobby again reads the store: the change is gone.
  OpenLobby();
  // profile() now reads the newly loaded menu. `m` still refers to the earlier one and must not be
  // used from here on.
  EXPECT_FLOAT_EQ(profile().CamSX, 1.25f);
}

TEST_F(LobbyTest, SaveStoresTheSettingsAndLogsSaved) {
  MainMenu& m = OpenLobby();
  m.OnClickSetting();
  m.AimV->set_value(1.5f);
  m.GFQ[4]->set_isOn(true);
  m.ColorG[0]->set_isOn(true);
  m.SaveSettings();
  EXPECT_TRUE(log.Has("Saved"));
  EXPECT_FLOAT_EQ(app->prefs().GetFloat("AimSY", 0), 1.5f);
  EXPECT_EQ(app->prefs().GetInt("GQ", -1), 4);
  EXPECT_EQ(app->prefs().GetInt("CG", -1), 0);
  EXPECT_EQ(app->System<Renderer>().qualityLevel(), 4);
  SceneNode* cam = app->FindWithTag("MainCamera");
  EXPECT_FALSE(cam->GetComponent<ColorCorrectionCurves>()->enabled());
  // No save follows this switch: the toggle alone reaches the camera.
  m.ColorG[1]->set_isOn(true);
  EXPECT_TRUE(cam->GetComponent<ColorCorrectionCurves>()->enabled());
}

TEST_F(LobbyTest, OutOfRangeOperationNumbersChangeNothing) {
  MainMenu& m = OpenLobby();
  m.OnClickSetting();
  // Moving the sliders without notifying leaves them out of step with the profile. A stray copy
  // for a wrong number would therefore change a field and be caught.
  m.CamH->SetValueWithoutNotify(1.9f);
  m.SFX->SetValueWithoutNotify(0.1f);
  m.MUSIC->SetValueWithoutNotify(0.2f);
  // Copied by value on purpose. profile() returns a reference, so a reference here would compare
  // the record with itself.
  const ProfileRecord before = profile();
  for (int type : {0, 5, -1}) m.CamSensivity(type);
  for (int i : {0, 3}) m.SfxAndMusic(i);
  const ProfileRecord& after = profile();
  EXPECT_EQ(after.CamSX, before.CamSX);
  EXPECT_EQ(after.CamSY, before.CamSY);
  EXPECT_EQ(after.AimSX, before.AimSX);
  EXPECT_EQ(after.AimSY, before.AimSY);
  EXPECT_EQ(after.SFX, before.SFX);
  EXPECT_EQ(after.MUSIC, before.MUSIC);
  m.CamSensivity(1);  // the real number does copy
  EXPECT_FLOAT_EQ(profile().CamSX, 1.9f);
}

TEST_F(LobbyTest, AnEarnedRewardCommitsThePendingOutfitWhole) {
  MainMenu& m = OpenLobby();
  StepSeconds(1);  // the rewarded video loads
  // Each choice changes the figure and the pending outfit, and opens the popup. The profile stays
  // as it was until a reward is earned.
  m.onChangeHead(3);
  m.onChangeJacket(2);
  m.onChangeHairOrHat(6);  // an earlier choice of another category counts too
  m.onChangePant(4);
  EXPECT_TRUE(m.RewerdMsg->activeSelf());
  EXPECT_EQ(PopupText(), "Watch Video to Unlock Skin");
  EXPECT_TRUE(WatchShown());
  // These two remember only the latest choice, category 3 and item 4, yet the commit further down
  // also writes the head, jacket and hat chosen before it.
  EXPECT_EQ(m.FunctionClicked, 3);
  EXPECT_EQ(m.ClickedIndex, 4);
  // Previewed only: the profile keeps its outfit.
  EXPECT_EQ(profile().jacket, 1);
  EXPECT_TRUE(m.player->Jackets[1]->activeSelf());

  m.ShowRewerdVideo();
  EXPECT_TRUE(screen().showingRewarded());
  // Long enough for the test video to run out; the next test closes it after 0.5 s and gets no
  // reward.
  StepSeconds(2.2f);  // watched to the end
  EXPECT_TRUE(log.Has("Reward given!"));
  EXPECT_TRUE(log.Has("Ad Completed: True"));
  EXPECT_EQ(profile().head, 3);
  EXPECT_EQ(profile().jacket, 2);
  EXPECT_EQ(profile().hat, 6);
  EXPECT_EQ(profile().pant, 4);
  // Shoes were not touched, so the commit leaves them at 1.
  EXPECT_EQ(profile().shoes, 1);
  // The commit reaches the stored preferences as well as the profile, with no call to
  // SaveSettings.
  EXPECT_EQ(app->prefs().GetInt("Pant", 0), 4);
  EXPECT_EQ(app->prefs().GetInt("Jacket", 0), 2);
  EXPECT_EQ(PopupText(), "Item Unlocked!");
  EXPECT_FALSE(WatchShown());
  EXPECT_TRUE(m.RewerdMsg->activeSelf());
  // A later choice asks again.
  m.onChangeSoes(2);
  EXPECT_EQ(PopupText(), "Watch Video to Unlock Skin");
  EXPECT_TRUE(WatchShown());
}

// Three ways to end without a reward: no video loaded, a video closed before its end, and a
// completion reported as false. In each the jacket stays 1.
TEST_F(LobbyTest, AVideoClosedEarlyOrMissingCommitsNothing) {
  MainMenu& m = OpenLobby();
  m.onChangeJacket(3);
  m.ShowRewerdVideo();  // nothing loaded yet
  EXPECT_TRUE(log.Has("Reward not loaded."));
  StepSeconds(1);
  m.ShowRewerdVideo();
  ASSERT_TRUE(screen().showingRewarded());
  StepSeconds(0.5f);
  screen().Close();
  StepSeconds(0.5f);
  EXPECT_TRUE(log.Has("Reward closed"));
  // Closing early reports no completion at all, neither True nor False, which is why the false
  // case is called directly below.
  EXPECT_FALSE(log.HasContaining("Ad Completed"));
  EXPECT_EQ(profile().jacket, 1);
  EXPECT_FALSE(app->prefs().HasKey("Jacket"));
  EXPECT_EQ(PopupText(), "Watch Video to Unlock Skin");

  m.CompleteMethod(false, "simulated");
  EXPECT_TRUE(log.Has("Ad Completed: False"));
  EXPECT_EQ(profile().jacket, 1);
}

TEST_F(LobbyTest, PlayShowsTheLoadingScreenAndReachesTheMatch) {
  MainMenu& m = OpenLobby();
  SceneNode* play = m.Main->Find("PlayButton");
  ASSERT_NE(play, nullptr);
  Button* button = play->GetComponent<Button>();
  button->onClick.Invoke();
  button->onClick.Invoke();  // a second press starts no second load
  // The bar's parent node is the loading screen, so that is the node that has to be shown.
  EXPECT_TRUE(m.LoadingBar->node().parent()->activeSelf());
  EXPECT_TRUE(m.loading());
  // The load spreads over frames, so the test steps until the scene's name changes and gives up
  // after 300 tries.
  EXPECT_TRUE(StepUntil([&] { return app->activeScene().name() == "level1"; }, 300));
  EXPECT_NE(app->activeScene().FindPath("Player"), nullptr);
}

// The loading routine on a match scene that builds in stages: the bar shows
// each frame's progress until the switch, and a load done at once leaves it.
TEST_F(LobbyTest, LoadingBarFollowsTheProgressOfAStagedLoad) {
  MainMenu* m = nullptr;
  app->scenes().Register(2, "level1", [](Scene& s) {
    s.CreateNode("Player");
    for (int i = 0; i < 4; ++i) s.AddBuildStage([](Scene&) {});
  });
  // A menu with nothing but a loading bar is enough for StartGame, and the four build stages
  // registered above stretch the load over several frames.
  LoadScene([&](Scene& s) {
    SceneNode& canvas = uikit::CreateCanvas(s, "Canvas");
    m = &canvas.AddComponent<MainMenu>();
    m->LoadingBar = &uikit::CreateSlider(canvas, "LoadingBar", {}, 0, 1, 0);
  });
  Step();
  std::vector<float> bar;
  m->StartGame();
  // The scene's name is tested before the bar is read, because the bar belongs to the scene being
  // left. The limit of 20 samples ends the loop if the switch never comes.
  while (app->activeScene().name() != "level1" && bar.size() < 20) {
    bar.push_back(m->LoadingBar->value());
    Step();
  }
  ASSERT_EQ(app->activeScene().name(), "level1");
  // Rising, below 1, and set before the switch.
  ASSERT_GE(bar.size(), 3u);
  // Equal neighbours also count as sorted, so a bar stuck at 0 would pass here; the next check
  // rules that out.
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GT(bar.back(), 0.0f);
  EXPECT_LT(bar.back(), 1.0f);
}

// Every checkbox of the settings panel sits left of its label with a gap,
// and no two toggles run into each other, on a wide and a small window.
TEST_F(LobbyTest, SettingsCheckboxesKeepClearOfTheirLabels) {
  MainMenu& m = OpenLobby();
  m.SettingMenu->SetActive(true);
  auto bounds = [](SceneNode& n, float& x0, float& y0, float& x1, float& y1) {
    n.GetComponent<RectTransform>()->GetScreenBounds(x0, y0, x1, y1);
  };
  for (auto [w, h] : {std::pair{1280, 720}, {800, 600}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    // Bounds are read in screen units, so the new size needs a frame and a full layout before any
    // rectangle is measured.
    app->System<Overlay2D>().SetScreenSize(w, h);
    Step();
    app->System<UiSystem>().LayoutAll();
    std::vector<Toggle*> toggles;
    for (auto& t : m.GFQ) toggles.push_back(t.get());
    for (auto& t : m.ColorG) toggles.push_back(t.get());
    ASSERT_EQ(toggles.size(), m.GFQ.size() + 2);
    for (Toggle* t : toggles) {
      SCOPED_TRACE(t->node().name());
      float bx0, by0, bx1, by1, lx0, ly0, lx1, ly1, tx0, ty0, tx1, ty1;
      bounds(*t->node().Find("Background"), bx0, by0, bx1, by1);
      bounds(*t->node().Find("Label"), lx0, ly0, lx1, ly1);
      bounds(t->node(), tx0, ty0, tx1, ty1);
      // The gap is measured against the box's height so that it scales with the window: a box 20
      // high needs at least 4 between it and the label.
      EXPECT_GE(lx0 - bx1, 0.2f * (by1 - by0)) << "a gap between the box and its label";
      // Half a unit of slack absorbs rounding in the layout.
      EXPECT_GE(bx0, tx0 - 0.5f) << "the box inside its toggle";
      for (Toggle* o : toggles) {
        if (o == t) continue;
        float ox0, oy0, ox1, oy1;
        bounds(o->node(), ox0, oy0, ox1, oy1);
        // Two rectangles overlap only if their ranges cross on both axes. The comparisons are
        // strict, so toggles that merely touch, such as 0 to 10 and 10 to 20, pass.
        EXPECT_FALSE(tx0 < ox1 && ox0 < tx1 && ty0 < oy1 && oy0 < ty1) << o->node().name();
      }
    }
  }
}

}  // namespace
}  // namespace isl
