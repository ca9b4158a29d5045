/*
 * Loads the ui-demo scene with drawing on, taps its play button and drags its move stick, then
 * reads the outcome from the scene's own text nodes and the null audio backend. The log is scanned
 * last, so errors from loading, drawing and input all count.
 */
#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

using UiDemoSceneTest = test::UiFixture;

TEST_F(UiDemoSceneTest, BuildsDrawsAndAnswersTaps) {
  content::RegisterScenes(*app);
  int index = app->scenes().IndexOf("ui-demo");
  ASSERT_EQ(index, 11);
  app->scenes().LoadSceneNow(index);
  app->set_drawing(true);
  Step(2);
  for (const char* path :
       {"TCX-FPP-Rig/TCX-Canvas/TCX-Panel/FireButton", "DemoCanvas/Panel/ItemList",
        "DemoCanvas/Panel/VolumeSlider", "DemoCanvas/Panel/NameField"})
    EXPECT_NE(app->Find(path), nullptr) << path;
  SceneNode* play = app->Find("DemoCanvas/Panel/PlayButton");
  ASSERT_NE(play, nullptr);
  Tap(CenterOf(*play));
  auto* status = app->Find("DemoCanvas/Panel/Status")->GetComponent<Text>();
  EXPECT_EQ(status->text, "Clicked <b>Play</b> (1)");
  EXPECT_EQ(app->System<AudioSystem>().nullBackend()->PlayCount("button-click"), 1);
  // The readout shows the stick.
  Vec2 stick = CenterOf(*app->Find("TCX-FPP-Rig/TCX-Canvas/TCX-Panel/MoveStick"));
  FingerAt(0, stick);
  Step();
  // The finger went down on the stick's centre one step earlier, so this counts as a drag of 90 to
  // the right, enough for the full +1.00.
  FingerAt(0, stick + Vec2{90, 0});
  Step();
  auto* readout = app->Find("DemoCanvas/Readout")->GetComponent<Text>();
  EXPECT_NE(readout->text.find("Horizontal <b>+1.00</b>"), std::string::npos) << readout->text;
  for (auto& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
