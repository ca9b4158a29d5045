// The lobby's name prompt and name label, driven through the real widgets:
// the prompt shows only while the store has no name, takes a name of at
// least three 16-bit text units, and the label shows the stored name.
#include <gtest/gtest.h>

#include <memory>

#include "content/ProfileObjects.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "profile/NameSetupUI.hpp"
#include "profile/SavePlayerData.hpp"
#include "profile/ShowPlayerName.hpp"
#include "support/UiTestSupport.hpp"

namespace isl {
namespace {

// Drives the prompt by screen taps and typed text, and reads results from the label, the log and a
// second reader of the store file. The pointers belong to the scene loaded last, and each
// LoadLobby sets them anew.
class NamePromptTest : public test::UiFixture {
 protected:
  NamePromptTest() {
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    // Registered in the constructor, so the service is in place before a test loads its first
    // scene.
    app->SetService<ICloudSave>(std::make_shared<EmbeddedCloudSave>(*app, s));
  }
  // May be called again within a test to act as the next visit to the lobby: the scene objects are
  // new, while the preferences stay with the application. A test that needs stored values sets
  // them before this call.
  void LoadLobby() {
    LoadScene([this](Scene& s) {
      data = &content::AddPlayerData(s);
      prompt = &content::AddNamePrompt(s, *data);
      label = &content::AddPlayerNameLabel(s);
    });
    Step(2);
  }
  bool PromptShown() { return prompt->panel->activeSelf(); }
  std::string Label() { return label->nameText->text; }
  // Taps the middle of the button instead of calling its handler, so the input path is tested too.
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void TapConfirm() {
    SceneNode* button = prompt->panel->Find("Box/ConfirmButton");
    ASSERT_NE(button, nullptr);
    Tap(CenterOf(*button));
  }
  // Opens the file separately from app->prefs(), so it shows what was flushed and not what is
  // merely held in memory.
  std::unique_ptr<PreferenceStore> Stored() {
    return std::make_unique<PreferenceStore>(dir.path + "/prefs.sqlite");
  }

  SavePlayerData* data = nullptr;
  NameSetupUI* prompt = nullptr;
  ShowPlayerName* label = nullptr;
};

TEST_F(NamePromptTest, AnEmptyStoreShowsThePromptAndGuest) {
  LoadLobby();
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(Label(), "Guest");
}

TEST_F(NamePromptTest, AStoredNameHidesThePromptAndShowsOnTheLabel) {
  app->prefs().SetString("PlayerName", "Zed");
  app->prefs().Flush();
  LoadLobby();
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Label(), "Zed");
}

TEST_F(NamePromptTest, TheStoredNameDecidesNotTheProfileField) {
  LoadScene([this](Scene& s) {
    data = &content::AddPlayerData(s);
    // The field has a name while the store has none, so a prompt or label that read the field
    // would fail the checks below.
    data->playerName = "FieldOnly";
    prompt = &content::AddNamePrompt(s, *data);
    label = &content::AddPlayerNameLabel(s);
  });
  Step(2);
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(Label(), "Guest");
}

TEST_F(NamePromptTest, ANameNeedsThreeTextUnits) {
  struct Case {
    const char* text;
    bool taken;
  };
  // Three spaces are taken, so the name is not trimmed before it is counted. The last literal is
  // split in two because "a" is a hex digit and would otherwise be read as part of the escape
  // before it.
  const Case cases[] = {
      {"", false},
      {"ab", false},
      {"abc", true},
      {"   ", true},
      {"\xC3\xA9\xC3\xA9", false},                     // two accented letters
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},  // three CJK characters
      {"\xF0\x9F\x98\x80", false},                     // one emoji: two units
      {"\xF0\x9F\x98\x80"
       "a",
       true},  // emoji and a letter: three units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A name taken in an earlier case would keep the prompt hidden in the next one, so every case
    // starts from an emptied store.
    app->prefs().DeleteAll();
    app->prefs().Flush();
    LoadLobby();
    ASSERT_TRUE(PromptShown());
    // Cleared after the lobby has loaded, so the log checks below see only what the confirm wrote.
    log.Clear();
    prompt->nameInput->set_text(c.text);
    TapConfirm();
    EXPECT_EQ(PromptShown(), !c.taken);
    auto stored = Stored();
    EXPECT_EQ(stored->HasKey("PlayerName"), c.taken);
    // The player id is stored together with the name, so a refused name must leave neither key
    // behind.
    EXPECT_EQ(stored->HasKey("PlayerID"), c.taken);
    if (c.taken) {
      EXPECT_EQ(stored->GetString("PlayerName"), c.text);
      EXPECT_EQ(data->playerName, c.text);
      EXPECT_EQ(log.Count(std::string("Player Name Saved: ") + c.text), 1);
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST_F(NamePromptTest, ATypedNameIsStoredAndShownAtOnceAndOnTheNextLoad) {
  LoadLobby();
  SceneNode& field = prompt->nameInput->node();
  // The tap gives the field the keyboard; the text set in the raw input then reaches it on the
  // next step.
  Tap(CenterOf(field));
  ASSERT_TRUE(prompt->nameInput->isFocused());
  raw.textTyped = "Kai";
  Step();
  EXPECT_EQ(prompt->nameInput->text(), "Kai");
  TapConfirm();
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Stored()->GetString("PlayerName"), "Kai");
  Step();
  EXPECT_EQ(Label(), "Kai");  // the card follows the prompt in the same scene
  std::string id = data->playerID;
  // Nine characters are the letter P and eight digits.
  EXPECT_EQ(id.size(), 9u);
  LoadLobby();
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Label(), "Kai");
  // The second visit must not draw a new id over the stored one.
  EXPECT_EQ(Stored()->GetString("PlayerID"), id);
}

TEST_F(NamePromptTest, ANameIsShownAsTypedWithItsMarkup) {
  // Holds complete tags as well as a lone "<" that opens none.
  const std::string name = "<b><color=red>Kai</color></b> <3";
  LoadLobby();
  Tap(CenterOf(prompt->nameInput->node()));
  raw.textTyped = name;
  Step();
  TapConfirm();
  ASSERT_EQ(Stored()->GetString("PlayerName"), name);
  LoadLobby();
  ASSERT_EQ(Label(), name);
  // Every character the player typed reaches the label in one plain run.
  const std::vector<TextRun>& runs = label->nameText->Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, name);
  // Had the markup been applied, the run would differ from the label's own weight and colour, or
  // the text would be split into several runs.
  EXPECT_EQ(runs[0].bold, label->nameText->bold);
  EXPECT_EQ(runs[0].color, label->nameText->color);
}

TEST_F(NamePromptTest, AnExistingIdIsKept) {
  app->prefs().SetString("PlayerID", "P12121212");
  app->prefs().Flush();
  LoadLobby();
  // Puts the stored id into the profile before the confirm, since saving a name makes a new id
  // only when the profile has none.
  data->LoadLocal();
  prompt->nameInput->set_text("Noor");
  TapConfirm();
  EXPECT_EQ(Stored()->GetString("PlayerID"), "P12121212");
}

TEST(Utf16Length, CountsSixteenBitUnits) {
  struct Case {
    const char* text;
    int units;
  };
  // In the last case C3 announces a two-byte character but "(" cannot continue it, so C3 counts as
  // one by itself: a, C3, ( and b make 4. A valid three-byte character such as the E2 82 AC case
  // is still one unit.
  const Case cases[] = {
      {"", 0},         {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2},
      {"\xFF", 1},      // not UTF-8
      {"\xE2\x82", 2},  // cut short: each byte one
      {"a\xC3(b", 4}};
  for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

}  // namespace
}  // namespace isl
