// The lobby's menu canvas: the player card (badge, name, level), the coins,
// the settings and wardrobe buttons, the link buttons, the play and training
// buttons with the loading screen, the reward popup and the privacy panel.
#include <memory>

#include "content/ButtonControl.hpp"
#include "content/LobbyLayout.hpp"
#include "content/RankBadges.hpp"
#include "content/SoundBank.hpp"
#include "lobby/MainMenu.hpp"
#include "lobby/RateMore.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/ui/UiSystem.hpp"
#include "player/ControlNames.hpp"

namespace isl::content {

namespace {

using uikit::Place;

// The ads banner takes the bottom strip (up to 100 canvas units on a 4:3 screen).
constexpr float kBannerRoom = 108;

/// A label with a soft shadow, readable over the sky and the sea.
Text& Label(SceneNode& parent, const std::string& name, const std::string& text, float size,
            const Place& place, TextAnchor align = TextAnchor::MiddleLeft,
            Color color = Color::White()) {
  // Parameters go to the text factory in a different order here: alignment and colour come last so
  // that callers can leave them out.
  Text& t = uikit::CreateText(parent, name, text, size, place, align, color);
  t.shadowColor = Color{0, 0, 0, 0.55f};
  return t;
}

// Fills the menu's RankIcon, LevelSprite and LevelText, so the menu can update the card later
// without searching for its nodes. The badge list must not be empty, because its first entry is
// the icon shown at the start.
void PlayerCard(SceneNode& main, MainMenu& menu) {
  Image& card =
      uikit::CreatePanel(main, "PlayerCard", {{0, 1}, {430, 100}, {16, -16}}, LobbyTheme::panel);
  Image& badge = uikit::CreateImage(card.node(), "RankIcon", {{0, 0.5f}, {84, 84}, {10, 0}},
                                    Color::White(), RankBadges(main.app()).front());
  badge.preserveAspect = true;
  menu.RankIcon = &badge;
  menu.LevelSprite = RankBadges(main.app());
  // The profile's name label moves into this card, so it hides with the menu.
  if (SceneNode* name = main.scene().FindPath("PlayerNameHUD/PlayerName")) {
    // The label is found by path, so the profile objects must exist before the menu is built;
    // without them the card simply has no name. Its anchor is set again after the move because the
    // position now counts from the card's top left corner.
    name->SetParent(&card.node(), false);
    name->GetComponent<RectTransform>()->SetAnchor({0, 1}, {300, 40}, {108, -12});
  }
  Label(card.node(), "LevelCaption", "LEVEL", 18, {{0, 0}, {80, 34}, {108, 12}},
        TextAnchor::MiddleLeft, LobbyTheme::muted);
  Text& level = Label(card.node(), "LevelText", "1", 26, {{0, 0}, {120, 34}, {180, 12}});
  level.bold = true;
  level.color = LobbyTheme::accent;
  menu.LevelText = &level;
}

// The settings button covers 24 to 174 units from the right edge, so starting the pill at 186
// leaves a gap of 12. Widening that button means moving this offset too.
void CoinPill(SceneNode& main, MainMenu& menu) {
  Image& pill =
      uikit::CreatePanel(main, "Coins", {{1, 1}, {250, 60}, {-186, -24}}, LobbyTheme::panel);
  auto& sprites = main.app().System<UiSystem>().sprites();
  uikit::CreateImage(pill.node(), "CoinIcon", {{0, 0.5f}, {38, 38}, {12, 0}},
                     Color::FromBytes(255, 200, 40), sprites.Disc());
  // The ring shares the disc's centre: 12 + 38 / 2 and 20 + 22 / 2 are both 31.
  uikit::CreateImage(pill.node(), "CoinMark", {{0, 0.5f}, {22, 22}, {20, 0}},
                     Color::FromBytes(215, 150, 20), sprites.Ring());
  Text& coins = Label(pill.node(), "CoinText", "0", 28, {{1, 0.5f}, {180, 50}, {-16, 0}},
                      TextAnchor::MiddleRight);
  coins.bold = true;
  menu.CoinText = &coins;
}

// The index ties the three arrays and the click handler together, so a new or reordered link has
// to change in all of them.
void LinkButtons(SceneNode& parent) {
  SceneNode& links = uikit::CreateRect(parent, "Links", {{0, 0}, {420, 48}, {16, kBannerRoom}});
  auto& rate = links.AddComponent<RateMore>();
  const char* labels[] = {"RATE", "MORE GAMES", "FEEDBACK"};
  const float widths[] = {100, 160, 140};
  float x = 0;
  for (int i = 0; i < 3; ++i) {
    Button& b = uikit::CreateButton(links, std::string("Link") + labels[i], labels[i],
                                    {{0, 0.5f}, {widths[i], 46}, {x, 0}}, LobbyTheme::panel);
    // The buttons start at 0, 110 and 280, and the last ends at 280 + 140 = 420, the full width of
    // the row.
    x += widths[i] + 10;
    // The index is captured by value, since the loop variable is gone by the time of a click.
    OnClick(b, rate, [i](RateMore& r) {
      if (i == 0) r.Rate();
      if (i == 1) r.More();
      if (i == 2) r.Feedback();
    });
  }
}

// Built once and left hidden; the play and training clicks show it. The menu keeps the bar to
// report progress on it.
SceneNode& LoadingScreen(SceneNode& canvas, MainMenu& menu) {
  SceneNode& screen = uikit::CreateStretched(canvas, "LoadingPanel");
  screen.AddComponent<Image>().color = Color{0.03f, 0.05f, 0.09f, 0.92f};
  Label(screen, "Title", "DROPPING ONTO THE ISLAND", 34, {{0.5f, 0.5f}, {900, 60}, {0, 60}},
        TextAnchor::MiddleCenter)
      .bold = true;
  Slider& bar =
      uikit::CreateSlider(screen, "LoadingBar", {{0.5f, 0.5f}, {640, 34}, {0, -10}}, 0, 1, 0);
  bar.interactable = false;  // shows progress; not for dragging
  // A slider that can't be used takes its disabled colour, so white keeps the bar from looking
  // greyed out.
  bar.disabledColor = Color::White();
  if (SceneNode* handle = bar.node().Find("Handle Slide Area/Handle")) handle->SetActive(false);
  menu.LoadingBar = &bar;
  Label(screen, "Hint", "Loot fast, stay inside the zone.", 22, {{0.5f, 0.5f}, {900, 40}, {0, -70}},
        TextAnchor::MiddleCenter, LobbyTheme::muted);
  screen.SetActive(false);
  return screen;
}

// Both clicks hold the loading screen through a Ref and test it, so a destroyed screen is skipped
// and the load still starts.
void PlayButtons(SceneNode& main, MainMenu& menu, SceneNode& loading) {
  Button& play = uikit::CreateButton(main, "PlayButton", "\u25B6  PLAY",
                                     {{1, 0}, {300, 90}, {-24, kBannerRoom}}, LobbyTheme::accent);
  if (Text* t = play.node().Find("Text")->GetComponent<Text>()) {
    t->fontSize = 38;
    t->color = Color::FromBytes(30, 24, 10);
  }
  play.node().AddComponent<ButtonControl>().control = controls::kPlay;
  OnClick(play, menu, [loading = Ref<SceneNode>(&loading)](MainMenu& m) {
    // A second click during a load is dropped, so the match is not started twice.
    if (m.loading()) return;
    // Shown before the load begins, so the player sees a response to the click first.
    if (loading) loading->SetActive(true);
    m.StartGame();
  });
  // The training course sits beside the match, above the play button.
  Button& training =
      uikit::CreateButton(main, "TrainingButton", "TRAINING",
                          {{1, 0}, {300, 56}, {-24, kBannerRoom + 102}}, LobbyTheme::blue);
  // Does nothing when no scene named "training" is registered. It goes to the scene loader
  // directly and not through StartGame. The button's bottom edge is at 108 + 102 = 210, 12 units
  // above the play button's top at 198.
  OnClick(training, menu, [loading = Ref<SceneNode>(&loading)](MainMenu& m) {
    if (m.loading() || !m.app().scenes().HasScene("training")) return;
    if (loading) loading->SetActive(true);
    m.app().scenes().LoadScene("training");
  });
}

// Has a canvas of its own, numbered 20, between the menu's 10 and the privacy panel's 30. Only the
// box is hidden, so the menu can show it again through RewerdMsg.
SceneNode& RewardPopup(Scene& scene, MainMenu& menu) {
  SceneNode& canvas = uikit::CreateCanvas(scene, "RewardCanvas", {1280, 720}, 20);
  Image& box = uikit::CreatePanel(canvas, "RewardPopup", {{1, 0.5f}, {480, 230}, {-24, 70}},
                                  Color{0.07f, 0.09f, 0.14f, 0.96f});
  SceneNode& popup = box.node();
  Label(popup, "Title", "NEW LOOK", 22, {{0.5f, 1}, {480, 36}, {0, -16}}, TextAnchor::MiddleCenter,
        LobbyTheme::accent)
      .bold = true;
  Label(popup, "Text", "Watch Video to Unlock Skin", 28, {{0.5f, 0.5f}, {440, 60}, {0, 18}},
        TextAnchor::MiddleCenter);
  Button& watch = uikit::CreateButton(popup, "WatchVideo", "\u25B6  WATCH VIDEO",
                                      {{0.5f, 0}, {300, 64}, {0, 24}}, LobbyTheme::accent);
  watch.node().Find("Text")->GetComponent<Text>()->color = Color::FromBytes(30, 24, 10);
  OnClick(watch, menu, [](MainMenu& m) { m.ShowRewerdVideo(); });
  Button& close = uikit::CreateButton(popup, "Close", "\u2715", {{1, 1}, {48, 48}, {-10, -10}},
                                      LobbyTheme::card);
  // Closing hides the popup without telling the menu; no reward call is made on this path.
  close.onClick.AddListener([p = Ref<SceneNode>(&popup)] {
    if (p) p->SetActive(false);
  });
  popup.SetActive(false);
  menu.RewerdMsg = &popup;
  return popup;
}

// The message and the box are siblings on the canvas, so neither hides the other: both start
// hidden, the menu gets a pointer to each, and accepting has to hide both.
void PrivacyPanel(Scene& scene, MainMenu& menu) {
  SceneNode& canvas = uikit::CreateCanvas(scene, "PrivacyCanvas", {1280, 720}, 30);
  Text& msg = Label(canvas, "Msg", "Before you play: how we keep your data", 24,
                    {{0.5f, 1}, {900, 44}, {0, -24}}, TextAnchor::MiddleCenter);
  msg.bold = true;
  Image& box = uikit::CreatePanel(canvas, "PrivacyPanel", {{0.5f, 0.5f}, {700, 320}, {0, 0}},
                                  Color{0.07f, 0.09f, 0.14f, 0.96f});
  Text& body = Label(box.node(), "Body",
                     "Your profile (name, coins, rank, outfit and settings) is kept on this "
                     "device and in your cloud save. Ads may use an advertising id.",
                     22, {{0.5f, 1}, {620, 150}, {0, -30}}, TextAnchor::UpperCenter);
  // The text is far longer than one line of the 620 unit label, so it needs wrapping.
  body.wrap = true;
  Button& ok = uikit::CreateButton(box.node(), "Accept", "OK", {{0.5f, 0}, {220, 60}, {0, 28}},
                                   LobbyTheme::blue);
  ok.onClick.AddListener([p = Ref<SceneNode>(&box.node()), m = Ref<SceneNode>(&msg.node())] {
    if (p) p->SetActive(false);
    if (m) m->SetActive(false);
  });
  box.node().SetActive(false);
  msg.node().SetActive(false);
  menu.PrivicyP = &box.node();
  menu.Msg = &msg.node();
}

}  // namespace

// The order matters: the wardrobe and the loading screen are built before the buttons whose clicks
// capture them. The returned menu is a component of the canvas and lives as long as it does.
MainMenu& BuildLobbyMenu(Scene& scene, SceneNode& set) {
  SceneNode& canvas = uikit::CreateCanvas(scene, "MainMenuCanvas", {1280, 720}, 10);
  auto& menu = canvas.AddComponent<MainMenu>();
  menu.Scene = &set;
  // The play button's click.
  auto& click = canvas.AddComponent<AudioSource>();
  click.clip = Sounds(scene.app()).buttonClick;
  // Otherwise the click would sound once as the lobby opens.
  click.playOnAwake = false;

  SceneNode& main = uikit::CreateStretched(canvas, "Main");
  menu.Main = &main;
  PlayerCard(main, menu);
  CoinPill(main, menu);
  Button& settings = uikit::CreateButton(main, "SettingsButton", "SETTINGS",
                                         {{1, 1}, {150, 60}, {-24, -24}}, LobbyTheme::panel);
  OnClick(settings, menu, [](MainMenu& m) { m.OnClickSetting(); });
  // Groups the links and the wardrobe button under one node, so opening the wardrobe hides them
  // with a single call and closing it brings them back.
  SceneNode& lower = uikit::CreateStretched(main, "LowerLeft");
  LinkButtons(lower);
  SceneNode& wardrobe = BuildWardrobe(main, menu);
  // Its bottom edge at 108 + 60 = 168 clears the link row, which ends at 156, by 12 units.
  Button& open = uikit::CreateButton(lower, "WardrobeButton", "WARDROBE",
                                     {{0, 0}, {240, 64}, {16, kBannerRoom + 60}}, LobbyTheme::blue);
  OnClick(open, menu, [w = Ref<SceneNode>(&wardrobe), l = Ref<SceneNode>(&lower)](MainMenu& m) {
    if (!w) return;
    // The wardrobe is made active before the menu is asked for skin tab 1, so that call works on a
    // visible panel.
    w->SetActive(true);
    if (l) l->SetActive(false);
    m.OnClickChangeSkin(1);
  });
  // The button is looked up by the name "Close", so renaming it in the wardrobe would silently
  // leave the lower left buttons hidden once the wardrobe has been opened.
  if (SceneNode* close = wardrobe.Find("Close"))
    if (Button* b = close->GetComponent<Button>())
      b->onClick.AddListener([w = Ref<SceneNode>(&wardrobe), l = Ref<SceneNode>(&lower)] {
        if (w) w->SetActive(false);
        if (l) l->SetActive(true);
      });
  // A child of the canvas and not of Main, so hiding Main leaves it visible. The settings panel
  // below is placed the same way.
  SceneNode& loading = LoadingScreen(canvas, menu);
  PlayButtons(main, menu, loading);
  menu.SettingMenu = &BuildSettingsPanel(canvas, menu);
  RewardPopup(scene, menu);
  PrivacyPanel(scene, menu);
  return menu;
}

}  // namespace isl::content
