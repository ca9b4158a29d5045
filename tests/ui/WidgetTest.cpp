#include <gtest/gtest.h>

#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

using WidgetTest = test::UiFixture;

TEST_F(WidgetTest, SliderFollowsTheFingerAndReportsChanges) {
  Slider* s = nullptr;
  std::vector<float> seen;
  LoadScene([&](Scene& sc) {
    SceneNode& c = uikit::CreateCanvas(sc, "C");
    // 400 wide, centred: x from 440 to 840.
    s = &uikit::CreateSlider(c, "S", {{0.5f, 0.5f}, {400, 30}, {}}, 0, 10, 5);
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  });
  Step();
  FingerAt(0, {540, 360});  // a press jumps to the point: a quarter
  Step();
  FingerAt(0, {740, 360});  // dragging follows at once
  Step();
  FingerAt(0, {2000, 360});  // past the end stays at the end
  Step();
  FingerUp(0);
  Step();
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10}));
  EXPECT_FLOAT_EQ(s->value(), 10);
  // The fill and the handle follow the value.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1);
  s->wholeNumbers = true;
  Tap({601, 360});  // 4.025 rounds to 4
  EXPECT_FLOAT_EQ(s->value(), 4);
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.4f);
  // Setting the value notifies only on a change, and clamps.
  seen.clear();
  s->set_value(4);
  s->set_value(-3);
  s->SetValueWithoutNotify(6);
  EXPECT_EQ(seen, std::vector<float>{0});
  EXPECT_FLOAT_EQ(s->value(), 6);
  // Not interactable: presses do nothing.
  s->interactable = false;
  Tap({840, 360});
  EXPECT_FLOAT_EQ(s->value(), 6);
}

TEST_F(WidgetTest, TogglesSwitchAndGroupsKeepOneOn) {
  Toggle *low = nullptr, *high = nullptr, *free = nullptr;
  ToggleGroup* group = nullptr;
  std::vector<std::string> events;
  LoadScene([&](Scene& sc) {
    SceneNode& c = uikit::CreateCanvas(sc, "C");
    group = &c.AddComponent<ToggleGroup>();
    low = &uikit::CreateToggle(c, "Low", "Low", {{0.5f, 0.5f}, {150, 40}, {-200, 0}}, group, true);
    high = &uikit::CreateToggle(c, "High", "High", {{0.5f, 0.5f}, {150, 40}, {0, 0}}, group);
    free = &uikit::CreateToggle(c, "Free", "Free", {{0.5f, 0.5f}, {150, 40}, {200, 0}});
    for (Toggle* t : {low, high, free})
      t->onValueChanged.AddListener(
          [&events, t](bool on) { events.push_back(t->node().name() + (on ? " on" : " off")); });
  });
  Step();
  Tap(CenterOf(high->node()));
  EXPECT_TRUE(high->isOn());
  EXPECT_FALSE(low->isOn());
  Tap(CenterOf(high->node()));  // the one that is on stays on in its group
  EXPECT_TRUE(high->isOn());
  Tap(CenterOf(free->node()));
  Tap(CenterOf(free->node()));
  EXPECT_EQ(events, (std::vector<std::string>{"Low off", "High on", "Free on", "Free off"}));
  EXPECT_EQ(group->ActiveToggle(), high);
  // Switching on from code goes through the group too.
  events.clear();
  low->set_isOn(true);
  EXPECT_EQ(events, (std::vector<std::string>{"High off", "Low on"}));
  group->allowSwitchOff = true;
  Tap(CenterOf(low->node()));
  EXPECT_FALSE(low->isOn());
  // The check mark shows the state.
  Step();
  EXPECT_FLOAT_EQ(low->graphic->tint.a, 0);
  EXPECT_FLOAT_EQ(high->graphic->tint.a, 0);
  free->interactable = false;
  Tap(CenterOf(free->node()));
  EXPECT_FALSE(free->isOn());
}

TEST_F(WidgetTest, TextFieldTakesTypingUntilReturnOrAPressElsewhere) {
  InputField* f = nullptr;
  std::vector<std::string> ended;
  LoadScene([&](Scene& sc) {
    SceneNode& c = uikit::CreateCanvas(sc, "C");
    f = &uikit::CreateInputField(c, "Name", "Enter your name", {{0.5f, 0.5f}, {300, 40}, {}});
    f->characterLimit = 5;
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  });
  Step();
  raw.textTyped = "Bob";
  Step();
  EXPECT_EQ(f->text(), "");  // not focused: typing goes nowhere
  Tap(CenterOf(f->node()));
  EXPECT_TRUE(f->isFocused());
  EXPECT_TRUE(app->System<UiSystem>().textInputActive());
  raw.textTyped = "J\xC3\xBCrgen!";  // seven code points, cut to five
  Step();
  EXPECT_EQ(f->text(), "J\xC3\xBCrge");
  raw.keysHeld.insert("Backspace");
  Step();
  raw.keysHeld.clear();
  Step();
  EXPECT_EQ(f->text(), "J\xC3\xBCrg");
  raw.textTyped = "<b>";  // shown as typed, never as markup
  Step();
  EXPECT_EQ(f->text(), "J\xC3\xBCrg<");
  EXPECT_FALSE(f->textComponent->supportRichText);
  raw.keysHeld.insert("Return");
  Step();
  raw.keysHeld.clear();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"J\xC3\xBCrg<"});
  // Focus again, then a press elsewhere ends the edit.
  Tap(CenterOf(f->node()));
  Tap({50, 50});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
