// The name prompt at the keyboard, fed through the window driver's event
// mapping as a player's keys arrive: the field has the keyboard as soon as
// the prompt opens, Enter confirms under the prompt's own rules, and every
// Backspace stroke counts, however quickly they come, in the order typed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ProfileObjects.hpp"
#include "platform/window/WindowInput.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "profile/NameSetupUI.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/UiTestSupport.hpp"

namespace isl {
namespace {

using K = WindowEvent::Kind;

WindowEvent Key(K kind, const std::string& key) {
  WindowEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}
WindowEvent Down(const std::string& k) {
  return Key(K::KeyDown, k);
}
WindowEvent Up(const std::string& k) {
  return Key(K::KeyUp, k);
}
WindowEvent Typed(const std::string& t) {
  return Key(K::Text, t);
}

class NamePromptKeysTest : public test::UiFixture {
 protected:
  NamePromptKeysTest() {
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    app->SetService<ICloudSave>(std::make_shared<EmbeddedCloudSave>(*app, s));
    LoadScene([this](Scene& s) {
      data = &content::AddPlayerData(s);
      prompt = &content::AddNamePrompt(s, *data);
    });
    Step(2);
  }
  /// One frame whose window events are `events`.
  void Frame(const std::vector<WindowEvent>& events) {
    in.Begin(raw);
    for (const auto& e : events) in.Apply(raw, e);
    in.End(raw);
    Step();
  }
  const std::string& Field() { return prompt->nameInput->text(); }

  WindowInput in;
  SavePlayerData* data = nullptr;
  NameSetupUI* prompt = nullptr;
};

TEST_F(NamePromptKeysTest, TypingBeforeAnyClickGoesIntoTheField) {
  ASSERT_TRUE(prompt->panel->activeSelf());
  EXPECT_TRUE(prompt->nameInput->isFocused());
  Frame({Typed("M"), Typed("a")});
  Frame({Typed("x")});
  EXPECT_EQ(Field(), "Max");
}

TEST_F(NamePromptKeysTest, EnterConfirmsALongEnoughNameOnly) {
  Frame({Typed("Al")});
  Frame({Down("Return"), Up("Return")});  // two characters: nothing happens
  EXPECT_TRUE(prompt->panel->activeSelf());
  EXPECT_FALSE(app->prefs().HasKey("PlayerName"));
  EXPECT_FALSE(log.HasContaining("Player Name Saved"));
  // The field keeps the keyboard for the rest of the name.
  Frame({Typed("i")});
  Frame({Down("Return")});
  Frame({Up("Return")});
  EXPECT_FALSE(prompt->panel->activeSelf());
  EXPECT_EQ(app->prefs().GetString("PlayerName", ""), "Ali");
  EXPECT_TRUE(log.Has("Player Name Saved: Ali"));
}

TEST_F(NamePromptKeysTest, EveryBackspaceStrokeCountsInOrder) {
  Frame({Typed("abcdefghijkl")});
  // Eight strokes in eight consecutive frames, each pressed and released
  // between two frames.
  for (int i = 0; i < 8; ++i) Frame({Down("Backspace"), Up("Backspace")});
  EXPECT_EQ(Field(), "abcd");
  // Three strokes between two frames.
  Frame({Down("Backspace"), Up("Backspace"), Down("Backspace"), Up("Backspace"), Down("Backspace"),
         Up("Backspace")});
  EXPECT_EQ(Field(), "a");
  // Typing and a correction within one frame edit as typed.
  Frame({Typed("x"), Down("Backspace"), Up("Backspace"), Typed("n"), Typed("n")});
  EXPECT_EQ(Field(), "ann");
  // A held key is one stroke; the system's auto-repeat adds none of its own.
  Frame({Down("Backspace")});
  Frame({Down("Backspace"), Down("Backspace")});
  Frame({Up("Backspace")});
  EXPECT_EQ(Field(), "an");
}

}  // namespace
}  // namespace isl
