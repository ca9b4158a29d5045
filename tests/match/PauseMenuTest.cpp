// The pause menu: "Pause" pauses and a second press resumes, resume and exit always leave time at
// scale 1, exit takes the kept zone object with it, and the settings controls
// write the profile.
#include <gtest/gtest.h>

#include "match/PauseMenu.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/UiKit.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class PauseMenuTest : public test::AppFixture {
 protected:
  PauseMenuTest() { app->input().AddSource(&input); }
  ~PauseMenuTest() override { app->input().RemoveSource(&input); }

  void Build(bool withControls = true) {
    app->scenes().Register(1, "startup-again", [](Scene& s) { s.CreateNode("Intro"); });
    LoadScene([&, withControls](Scene& s) {
      data = &s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
      if (withControls) {
        SceneNode& rig = s.CreateNode("TCX-FPP-Rig");
        controls = &s.CreateNode("TCX-Canvas", &rig);
      }
      SceneNode& canvas = uikit::CreateCanvas(s, "PauseCanvas");
      panel = &uikit::CreateStretched(canvas, "PausePanel");
      menu = &s.CreateNode("Pause").AddComponent<PauseMenu>();
      menu->thisObject = panel;
      int y = 0;
      for (Ref<Slider>* slot :
           {&menu->CamH, &menu->CamV, &menu->AimH, &menu->AimV, &menu->SFX, &menu->MUSIC})
        *slot = &uikit::CreateSlider(*panel, "S" + std::to_string(y++), {}, 0, 1, 0.5f);
      for (int i = 0; i < 6; ++i)
        menu->GFQ.emplace_back(&uikit::CreateToggle(*panel, "Q" + std::to_string(i), "", {}));
      for (int i = 0; i < 2; ++i)
        menu->ColorG.emplace_back(&uikit::CreateToggle(*panel, "C" + std::to_string(i), "", {}));
      // The zone object the zone damage keeps across loads.
      zone = &s.CreateNode("Zone");
      zone->set_tag("zoneTT");
    });
    app->DontDestroyOnLoad(*zone);
    zoneRef = zone;
  }
  void PressPause() {
    int f = app->time().frameCount() + 1;
    input.HoldButton("Pause", f, f + 1);  // released on f + 2
    Step(3);
  }

  ScriptedInput input;
  SavePlayerData* data = nullptr;
  SceneNode *controls = nullptr, *panel = nullptr, *zone = nullptr;
  Ref<SceneNode> zoneRef;
  PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, ASecondPressResumesAndResumeRestoresScaleOne) {
  Build();
  Step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  // Holding the button does not pause; its release does.
  int f = app->time().frameCount() + 1;
  input.HoldButton("Pause", f, f + 2);
  Step(2);
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  Step(2);
  EXPECT_EQ(app->time().timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
  // A second press while paused (Escape again) resumes, controls back.
  PressPause();
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(menu->paused());
  // And a third pauses again, on the profile's settings.
  data->CamSX = 0.25f;
  PressPause();
  EXPECT_EQ(app->time().timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(menu->CamH->value(), 0.25f);
  // Resume gives scale 1 whatever was set before the pause.
  menu->OnResume();
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  app->time().set_timeScale(0.5f);
  PressPause();
  menu->OnResume();
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
}

TEST_F(PauseMenuTest, ExitLeavesAtScaleOneAndTakesTheKeptZone) {
  Build();
  Step();
  PressPause();
  ASSERT_EQ(app->time().timeScale(), 0.0f);
  menu->OnExit();
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  Step();
  EXPECT_EQ(app->activeScene().buildIndex(), 0);
  EXPECT_FALSE(zoneRef);  // destroyed, not carried into the next match
}

// Paused while still in the plane (controls hidden until the landing), the
// resume does not show them early; the controls are found hidden, by name.
TEST_F(PauseMenuTest, ResumeBringsTheControlsBackAsTheyWere) {
  Build();
  controls->SetActive(false);
  Step();
  ASSERT_EQ(menu->PlayerControls.get(), controls);
  PressPause();
  PressPause();
  menu->OnResume();
  EXPECT_FALSE(controls->activeSelf());
  controls->SetActive(true);  // landed
  PressPause();
  EXPECT_FALSE(controls->activeSelf());
  menu->OnResume();
  EXPECT_TRUE(controls->activeSelf());
}

TEST_F(PauseMenuTest, WithoutControlsOrPanelPauseStillStopsTime) {
  Build(false);
  menu->thisObject = nullptr;
  Step();
  PressPause();
  EXPECT_EQ(app->time().timeScale(), 0.0f);
  menu->OnResume();
  EXPECT_EQ(app->time().timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, SettingsControlsWriteTheProfileAndSaveReadsEverySlider) {
  Build();
  Step();
  data->CamSX = 0.1f;
  data->CamSY = 0.2f;
  data->AimSX = 0.3f;
  data->AimSY = 0.4f;
  data->SFX = 0.6f;
  data->MUSIC = 0.7f;
  data->GraphicsQuality = 4;
  data->ColorGrading = 0;
  menu->LoadSettingsValues();
  EXPECT_FLOAT_EQ(menu->CamH->value(), 0.1f);
  EXPECT_FLOAT_EQ(menu->AimV->value(), 0.4f);
  EXPECT_FLOAT_EQ(menu->MUSIC->value(), 0.7f);
  EXPECT_TRUE(menu->GFQ[4]->isOn());
  EXPECT_TRUE(menu->ColorG[0]->isOn());
  // Operation numbers: out-of-range ones change nothing.
  menu->CamV->SetValueWithoutNotify(0.9f);
  menu->CamSensivity(0);
  menu->CamSensivity(5);
  menu->SfxAndMusic(3);
  EXPECT_FLOAT_EQ(data->CamSY, 0.2f);
  menu->CamSensivity(2);
  EXPECT_FLOAT_EQ(data->CamSY, 0.9f);
  // A slider with no binding still reaches the store through OnSave.
  menu->SFX->SetValueWithoutNotify(0.15f);
  menu->OnSave();
  EXPECT_TRUE(log.Has("Saved"));
  EXPECT_FLOAT_EQ(data->SFX, 0.15f);
  PreferenceStore stored(dir.path + "/prefs.sqlite");
  EXPECT_FLOAT_EQ(stored.GetFloat("SFX", -1), 0.15f);
  EXPECT_FLOAT_EQ(stored.GetFloat("CamSY", -1), 0.9f);
  menu->OnGraphicsChanged(1);
  EXPECT_EQ(data->GraphicsQuality, 1);
}

TEST_F(PauseMenuTest, AProfileAlreadyLoadedIsNotLoadedAgain) {
  Build();
  app->prefs().SetFloat("SFX", 0.2f);
  app->prefs().Flush();
  data->load();      // as the match controller does on the same first frame
  data->SFX = 0.9f;  // changed in memory since
  Step();
  EXPECT_FLOAT_EQ(data->SFX, 0.9f);
}

}  // namespace
}  // namespace isl
