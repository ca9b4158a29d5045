#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/TouchControlsPrefab.hpp"
#include "platform/input/DesktopKeyMap.hpp"
#include "platform/window/WindowInput.hpp"
#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

class DesktopKeyMapTest : public test::UiFixture {
 protected:
  DesktopKeyMapTest() { app->System<DesktopKeyMap>(); }
  TouchControls& in() { return app->input(); }
  void Keys(std::initializer_list<const char*> keys) {
    raw.keysHeld.clear();
    for (auto* k : keys) raw.keysHeld.insert(k);
  }
};

TEST_F(DesktopKeyMapTest, KeysGiveTheTouchControlNames) {
  LoadScene([](Scene&) {});
  const std::pair<const char*, const char*> cases[] = {
      {"LeftShift", "Sprint"},
      {"RightShift", "Sprint"},
      {"Space", "Jump"},
      {"C", "Cover"},
      {"Tab", "Change"},
      {"R", "R"},
      {"Q", "Q"},
      {"E", "E"},
      {"H", "Aidkit"},
      {"Escape", "Pause"},
      {"V", "Aim Shoulder"},
  };
  for (auto& [key, control] : cases) {
    Keys({key});
    Step();
    EXPECT_TRUE(in().GetButtonDown(control)) << key;
    Keys({});
    Step();
    EXPECT_TRUE(in().GetButtonUp(control)) << key;
  }
}

TEST_F(DesktopKeyMapTest, MovementKeysGiveAxes) {
  LoadScene([](Scene&) {});
  struct Case {
    std::vector<const char*> keys;
    float h, v;
  };
  const Case cases[] = {
      {{"W"}, 0, 1},       {{"S"}, 0, -1}, {{"A"}, -1, 0},
      {{"D"}, 1, 0},       {{"Up"}, 0, 1}, {{"Left", "Down"}, -1, -1},
      {{"A", "D"}, 0, 0},   // opposite keys cancel
      {{"W", "Up"}, 0, 1},  // letter and arrow together give no more than one
  };
  for (auto& k : cases) {
    raw.keysHeld.clear();
    for (auto* key : k.keys) raw.keysHeld.insert(key);
    Step();
    EXPECT_EQ(in().GetAxis("Horizontal"), k.h) << k.keys[0];
    EXPECT_EQ(in().GetAxis("Vertical"), k.v) << k.keys[0];
  }
}

TEST_F(DesktopKeyMapTest, MouseButtonsMotionAndWheel) {
  LoadScene([](Scene&) {});
  MouseAt({500, 300}, false);
  Step();
  MouseAt({520, 290}, true);
  raw.mouseRight = true;
  Step();
  EXPECT_TRUE(in().GetButtonDown("Fire1"));
  EXPECT_TRUE(in().GetButton("Aim"));
  EXPECT_NEAR(in().GetAxis("Mouse X"), 2, 1e-4f);
  EXPECT_NEAR(in().GetAxis("Mouse Y"), -1, 1e-4f);
  MouseAt({520, 290}, false);
  raw.mouseRight = false;
  Step();
  EXPECT_TRUE(in().GetButtonUp("Fire1"));
  EXPECT_EQ(in().GetAxis("Mouse X"), 0);
  raw.wheel = -1;
  Step();
  EXPECT_TRUE(in().GetButtonDown("Change"));
  Step();
  EXPECT_FALSE(in().GetButton("Change"));
}

TEST_F(DesktopKeyMapTest, ClicksOnWidgetsStayWithTheUi) {
  int clicks = 0;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    uikit::CreateButton(c, "B", "OK", {{0.5f, 0.5f}, {200, 100}, {}}).onClick.AddListener([&] {
      ++clicks;
    });
  });
  Step();
  MouseAt({640, 360}, true);
  Step();
  MouseAt({660, 360}, true);  // moving while pressed on a widget does not turn the view
  Step();
  EXPECT_FALSE(in().GetButton("Fire1"));
  EXPECT_EQ(in().GetAxis("Mouse X"), 0);
  MouseAt({660, 360}, false);
  Step();
  EXPECT_EQ(clicks, 1);
  MouseAt({100, 100}, true);  // off the widgets: fire
  Step();
  EXPECT_TRUE(in().GetButton("Fire1"));
}

// Over the touch controls the look area covers most of the screen, the middle
// included: a mouse press there is a press on the view (fire, turn), while a
// press on an on-screen button stays with that button.
TEST_F(DesktopKeyMapTest, MouseOnTheLookAreaFiresAndTurnsOnButtonsStaysWithThem) {
  LoadScene([](Scene& s) { content::BuildTouchControls(s); });
  Step();
  struct Case {
    const char* name;
    Vec2 at;
    bool fire, jump, turns;
  };
  const Case cases[] = {
      {"screen middle", {640, 360}, true, false, true},
      {"jump button", CenterOf(*app->Find("TCX-FPP-Rig/TCX-Canvas/TCX-Panel/JumpButton")), false,
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseAt(c.at, false);
    Step();
    MouseAt(c.at, true);
    Step();
    MouseAt(c.at + Vec2{30, 0}, true);
    Step();
    EXPECT_EQ(in().GetButton("Fire1"), c.fire);
    EXPECT_EQ(in().GetButton("Jump"), c.jump);
    EXPECT_EQ(in().GetAxis("Mouse X") > 0, c.turns);
    MouseAt(c.at + Vec2{30, 0}, false);
    Step(2);
    EXPECT_FALSE(in().GetButton("Fire1"));
  }
}

// The window's mouse, free and captured. Free, it looks around only while
// dragged and its clicks reach the widgets; captured (in play), every motion
// looks around and a click fires, even with the hidden pointer over a button.
TEST_F(DesktopKeyMapTest, ACapturedMouseLooksAndFiresAFreeOneLooksOnlyWhenDragged) {
  int clicks = 0;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    uikit::CreateButton(c, "B", "OK", {{0.5f, 0.5f}, {200, 100}, {}}).onClick.AddListener([&] {
      ++clicks;
    });
  });
  WindowInput window;
  window.SetSizes(1280, 720, 1280, 720);
  auto frame = [&](std::initializer_list<WindowEvent> events) {
    window.Begin(raw);
    for (const WindowEvent& e : events) window.Apply(raw, e);
    window.End(raw);
    app->Step(1.0f / 60.0f);
  };
  auto move = [](float x, float dx) {
    WindowEvent e;
    e.kind = WindowEvent::Kind::MouseMove;
    e.x = x;
    e.y = 360;
    e.dx = dx;
    return e;
  };
  auto button = [](bool down) {
    WindowEvent e;
    e.kind = down ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp;
    e.x = 640;
    e.y = 360;
    e.button = 1;
    return e;
  };
  for (bool captured : {false, true}) {
    SCOPED_TRACE(captured ? "captured" : "free");
    raw.cursorLocked = captured;
    frame({move(600, 0)});
    frame({move(640, 40)});  // over the button, no button held
    EXPECT_EQ(in().GetAxis("Mouse X") != 0, captured);
    frame({button(true)});
    frame({button(false)});
    EXPECT_EQ(clicks, 1);  // the free click only
    EXPECT_EQ(in().GetButtonUp("Fire1"), captured);
  }
  // Free again: a drag off the widgets turns the view, as a finger does.
  raw.cursorLocked = false;
  WindowEvent down = button(true);
  down.x = 100;
  frame({move(100, 0), down});
  frame({move(140, 40)});
  EXPECT_GT(in().GetAxis("Mouse X"), 0);
  EXPECT_TRUE(in().GetButton("Fire1"));
}

TEST_F(DesktopKeyMapTest, KeysAreLeftAloneWhileTypingAName) {
  InputField* f = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    f = &uikit::CreateInputField(c, "Name", "Name", {{0.5f, 0.5f}, {300, 40}, {}});
  });
  Step();
  Tap(CenterOf(f->node()));
  Keys({"R", "W"});
  raw.textTyped = "rw";
  Step();
  EXPECT_FALSE(in().GetButton("R"));
  EXPECT_EQ(in().GetAxis("Vertical"), 0);
  EXPECT_EQ(f->text(), "rw");
  // Escape ends the edit without opening the pause menu; the next one pauses.
  Keys({"Escape"});
  Step();
  EXPECT_FALSE(f->isFocused());
  EXPECT_FALSE(in().GetButton("Pause"));
  Keys({});
  Step();
  Keys({"Escape"});
  Step();
  EXPECT_TRUE(in().GetButtonDown("Pause"));
}

TEST_F(DesktopKeyMapTest, MergesWithOnScreenControlsAndScriptedInput) {
  ScriptedInput script;
  app->input().AddSource(&script);
  LoadScene([](Scene& s) { content::BuildTouchControls(s); });
  Step();
  int f = app->time().frameCount() + 1;
  script.HoldButton("Jump", f, f);
  script.SetAxis("Horizontal", -0.25f, f, f);
  Keys({"D"});
  FingerAt(0, CenterOf(*app->Find("TCX-FPP-Rig/TCX-Canvas/TCX-Panel/FireButton")));
  Step();
  EXPECT_TRUE(in().GetButton("Jump"));
  EXPECT_TRUE(in().GetButton("Fire1"));
  EXPECT_EQ(in().GetAxis("Horizontal"), 1);  // the largest magnitude wins
  app->input().RemoveSource(&script);
}

TEST_F(DesktopKeyMapTest, ReadmeListsEveryBinding) {
  std::ifstream in(std::string(ISLANDFALL_SOURCE_DIR) + "/README.md");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string readme = ss.str();
  size_t controls = readme.find("## Controls");
  ASSERT_NE(controls, std::string::npos);
  std::string section = readme.substr(controls);
  for (const KeyBinding& b : DesktopKeyMap::Bindings()) {
    EXPECT_NE(section.find("\"" + b.control + "\""), std::string::npos) << b.control;
    if (b.device == KeyBinding::Device::Key) {
      EXPECT_NE(section.find(b.key), std::string::npos) << b.key;
    }
  }
}

}  // namespace
