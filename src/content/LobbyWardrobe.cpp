// The lobby's wardrobe: a panel on the left with six tabs (face, jacket,
// trousers, shoes, hair, hats) over a grid of item cards. Each card is an
// ItemID with its toggle, its rank lock and its lock overlay; a card's
// position among its panel's children is its item number, so panels keep
// hidden placeholders where a number is not offered there (the helmets are
// pick-ups, the hats have their own tab).
#include <algorithm>
#include <memory>

#include "content/LobbyLayout.hpp"
#include "content/OutfitCatalog.hpp"
#include "lobby/ItemID.hpp"
#include "lobby/MainMenu.hpp"
#include "platform/app/Application.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl::content {

namespace {

using uikit::Place;

constexpr int kColumns = 3;
constexpr float kCardW = 138, kCardH = 88, kGap = 8;

struct Offer {
  int number;  // the item number (1-based, 0: none)
  std::string name;
  Color swatch;
  int unlockLevel;
};

/// The name without its category word ("Jacket Red Tee" -> "Red Tee").
std::string Short(const std::string& name) {
  for (const char* prefix : {"Jacket ", "Pants ", "Shoes ", "Head ", "Hair "})
    if (name.rfind(prefix, 0) == 0) return name.substr(std::string(prefix).size());
  return name;
}

Color MainColour(const ModelData& m) {
  return m.pieces.empty() ? Color::White() : m.pieces.front().color;
}

/// Early items are open to everyone; each later one needs a higher rank.
int RankFor(int position) {
  return std::max(0, position - 2);
}

std::vector<Offer> Offers(const std::vector<ModelData>& items, int firstIndex, int lastIndex) {
  std::vector<Offer> out;
  int pos = 0;
  for (int k = firstIndex; k <= lastIndex && k < static_cast<int>(items.size()); ++k, ++pos)
    out.push_back({k + 1, Short(items[k].name), MainColour(items[k]), RankFor(pos)});
  return out;
}

/// What a card's choice does when the player switches its toggle on.
using Choose = void (MainMenu::*)(int);

struct Tab {
  const char* label;
  Ref<SceneNode> MainMenu::*panel;
  int category;
  Choose choose;
  int ProfileItem(const MainMenu& m) const {
    if (!m.playerData) return 0;
    const SavePlayerData& p = *m.playerData;
    switch (category) {
      case 1:
        return p.head;
      case 2:
        return p.jacket;
      case 3:
        return p.pant;
      case 4:
        return p.shoes;
      default:
        return p.hat;
    }
  }
};

void Card(SceneNode& panel, const Offer& o, int slot, MainMenu& menu, const Tab& tab,
          ToggleGroup& group) {
  float x = (slot % kColumns) * (kCardW + kGap), y = -(slot / kColumns) * (kCardH + kGap);
  Image& bg = uikit::CreatePanel(panel, "Item" + std::to_string(o.number),
                                 {{0, 1}, {kCardW, kCardH}, {x, y}}, LobbyTheme::card);
  SceneNode& card = bg.node();
  auto& sprites = panel.app().System<UiSystem>().sprites();
  Image& frame = uikit::CreatePanel(card, "Selected", {{0.5f, 0.5f}, {kCardW, kCardH}, {}},
                                    LobbyTheme::accent);
  frame.raycastTarget = false;
  Image& inner = uikit::CreatePanel(card, "Inner", {{0.5f, 0.5f}, {kCardW - 8, kCardH - 8}, {}},
                                    LobbyTheme::card);
  inner.raycastTarget = false;
  Image& swatch =
      uikit::CreateImage(card, "Swatch", {{0.5f, 1}, {42, 42}, {0, -8}}, o.swatch, sprites.Disc());
  swatch.raycastTarget = false;
  Text& name = uikit::CreateText(card, "Name", o.name, 17, {{0.5f, 0}, {kCardW - 10, 34}, {0, 4}},
                                 TextAnchor::MiddleCenter);
  name.wrap = true;
  // The lock overlay: dimmed, with the level that opens the item.
  Image& lock = uikit::CreatePanel(card, "Lock", {{0.5f, 0.5f}, {kCardW, kCardH}, {}},
                                   Color{0.02f, 0.03f, 0.05f, 0.78f});
  lock.raycastTarget = false;
  uikit::CreateText(lock.node(), "Level", "LEVEL " + std::to_string(o.unlockLevel + 1), 20,
                    {{0.5f, 0.5f}, {kCardW, 36}, {0, 0}}, TextAnchor::MiddleCenter,
                    LobbyTheme::accent)
      .bold = true;
  lock.node().SetActive(false);

  auto& toggle = card.AddComponent<Toggle>();
  toggle.targetGraphic = &bg;
  toggle.graphic = &frame;
  toggle.group = &group;
  auto& item = card.AddComponent<ItemID>();
  item.ID = o.number;
  item.unlockLevel = o.unlockLevel;
  item.lockIcon = &lock.node();
  const int number = o.number;
  toggle.onValueChanged.AddListener([m = Ref<MainMenu>(&menu), tab, number](bool on) {
    if (!on || !m || m->PendingOf(tab.category) == number) return;
    ((*m).*tab.choose)(number);
    // Going back to the saved item needs no video.
    if (number == tab.ProfileItem(*m) && m->RewerdMsg) m->RewerdMsg->SetActive(false);
  });
}

SceneNode& Panel(SceneNode& area, MainMenu& menu, const Tab& tab,
                 const std::vector<Offer>& offers) {
  SceneNode& panel = uikit::CreateRect(area, std::string(tab.label) + "Panel",
                                       {{0, 1}, {3 * kCardW + 2 * kGap, 284}, {0, 0}});
  auto& group = panel.AddComponent<ToggleGroup>();
  int last = offers.empty() ? 0 : offers.back().number;
  int slot = 0;
  for (int n = 0; n <= last; ++n) {
    auto it =
        std::find_if(offers.begin(), offers.end(), [n](const Offer& o) { return o.number == n; });
    if (it == offers.end()) {
      // Keeps child position n for item number n.
      uikit::CreateRect(panel, "Unused" + std::to_string(n), {}).SetActive(false);
      continue;
    }
    Card(panel, *it, slot++, menu, tab, group);
  }
  menu.*tab.panel = &panel;
  panel.SetActive(false);
  return panel;
}

}  // namespace

SceneNode& BuildWardrobe(SceneNode& main, MainMenu& menu) {
  const OutfitCatalog c = MakeOutfitCatalog();
  Image& box =
      uikit::CreatePanel(main, "Wardrobe", {{0, 1}, {470, 394}, {16, -124}}, LobbyTheme::panel);
  SceneNode& wardrobe = box.node();
  uikit::CreateText(wardrobe, "Title", "WARDROBE", 26, {{0, 1}, {300, 40}, {16, -8}},
                    TextAnchor::MiddleLeft)
      .bold = true;
  uikit::CreateButton(wardrobe, "Close", "\u2715", {{1, 1}, {44, 44}, {-8, -8}}, LobbyTheme::card);

  const Tab tabs[] = {
      {"FACE", &MainMenu::FacePanel, 1, &MainMenu::onChangeHead},
      {"JACKET", &MainMenu::JacketPanel, 2, &MainMenu::onChangeJacket},
      {"PANTS", &MainMenu::PantPanel, 3, &MainMenu::onChangePant},
      {"SHOES", &MainMenu::ShoesPanel, 4, &MainMenu::onChangeSoes},
      {"HAIR", &MainMenu::HairPanel, 5, &MainMenu::onChangeHairOrHat},
      {"HATS", &MainMenu::HatPanel, 5, &MainMenu::onChangeHairOrHat},
  };
  SceneNode& area = uikit::CreateRect(wardrobe, "Items", {{0, 1}, {434, 284}, {18, -102}});
  // Face: number 1 is the default face, 2 and on the catalogue's heads.
  std::vector<Offer> faces = {{1, "Default", MainColour(c.M_Head), 0}};
  for (const Offer& o : Offers(c.Head, 1, static_cast<int>(c.Head.size()) - 1))
    faces.push_back({o.number, o.name, o.swatch, RankFor(static_cast<int>(faces.size()))});
  // Jackets, trousers and shoes: number 0 is the default part.
  auto withDefault = [](std::vector<Offer> items, const ModelData& dflt, const char* name) {
    for (Offer& o : items) o.unlockLevel = RankFor(o.number);
    items.insert(items.begin(), Offer{0, name, MainColour(dflt), 0});
    return items;
  };
  Panel(area, menu, tabs[0], faces);
  Panel(area, menu, tabs[1], withDefault(Offers(c.Jackets, 0, 99), c.M_Body, "Vest"));
  Panel(area, menu, tabs[2], withDefault(Offers(c.Pants, 0, 99), c.M_Lags, "Shorts"));
  Panel(area, menu, tabs[3], withDefault(Offers(c.Shoes, 0, 99), c.M_Foot, "Barefoot"));
  // Hair-or-hat entries 0 to 2 are helmets (pick-ups), 3 to 5 hair, 6 and on hats.
  std::vector<Offer> hair = Offers(c.HatsHelmet, 3, 5), hats = Offers(c.HatsHelmet, 6, 99);
  for (Offer& o : hats) o.unlockLevel = RankFor(o.number - 5);
  hair.insert(hair.begin(), Offer{0, "None", Color::FromBytes(200, 170, 140), 0});
  Panel(area, menu, tabs[4], hair);
  Panel(area, menu, tabs[5], hats);

  // The open tab is lit; the others stay dark.
  auto lit = std::make_shared<std::vector<Ref<Image>>>();
  for (int i = 0; i < 6; ++i) {
    Button& b = uikit::CreateButton(wardrobe, std::string("Tab") + tabs[i].label, tabs[i].label,
                                    {{0, 1}, {70, 40}, {18 + i * 73.0f, -54}},
                                    i == 0 ? LobbyTheme::blue : LobbyTheme::card);
    if (Text* t = b.node().Find("Text")->GetComponent<Text>()) t->fontSize = 15;
    lit->emplace_back(b.node().GetComponent<Image>());
    OnClick(b, menu, [i, lit](MainMenu& m) {
      for (int k = 0; k < static_cast<int>(lit->size()); ++k)
        if ((*lit)[k]) (*lit)[k]->color = k == i ? LobbyTheme::blue : LobbyTheme::card;
      m.OpenWardrobeTab(i + 1);
    });
  }
  wardrobe.SetActive(false);
  return wardrobe;
}

}  // namespace isl::content
