// The real lobby scene under test: our ads SDK on short delays, a stored
// player name (so the name prompt stays closed), and the menu at hand.
#pragma once

#include <string>

#include "ads/AdsTestSupport.hpp"
#include "content/Scenes.hpp"
#include "lobby/ItemID.hpp"
#include "lobby/MainMenu.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/Button.hpp"

namespace isl::test {

class LobbyFixture : public AdsFixture {
 protected:
  /// Builds the lobby; `beforeStart` runs before its first frame (scene values).
  MainMenu& OpenLobby(const std::function<void(MainMenu&)>& beforeStart = {}) {
    app->prefs().SetString("PlayerName", "Tester");
    content::RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("lobby"));
    menu = app->activeScene().FindObjectOfType<MainMenu>(true);
    EXPECT_NE(menu, nullptr);
    if (beforeStart) beforeStart(*menu);
    Step();
    return *menu;
  }
  /// Presses the lobby's wardrobe button (the wardrobe opens on its first tab).
  void OpenWardrobe() {
    SceneNode* b = menu->Main->Find("LowerLeft/WardrobeButton");
    ASSERT_NE(b, nullptr);
    b->GetComponent<Button>()->onClick.Invoke();
    ASSERT_TRUE(menu->FacePanel->activeInHierarchy());
  }
  SavePlayerData& profile() { return *menu->playerData; }
  /// The card of item `number` in a wardrobe panel (its child at that position).
  ItemID* Item(const Ref<SceneNode>& panel, int number) {
    if (!panel || number < 0 || number >= panel->childCount()) return nullptr;
    return panel->GetChild(number)->GetComponent<ItemID>();
  }
  std::string PopupText() {
    SceneNode* t = menu->RewerdMsg->Find("Text");
    return t ? t->GetComponent<Text>()->text : "";
  }
  bool WatchShown() { return menu->RewerdMsg->Find("WatchVideo")->activeSelf(); }

  MainMenu* menu = nullptr;
};

}  // namespace isl::test
