// The wardrobe side of MainMenu: the category tabs, the item choices that
// preview on the lobby figure and open the reward popup, and the unlocking of
// the chosen item after an earned reward.
#include "lobby/ItemID.hpp"
#include "lobby/MainMenu.hpp"

namespace isl {

void MainMenu::OnClickChangeSkin(int ii) {
  // Other values are ignored; 1 opens the head tab.
  if (ii != 1) return;
  OpenWardrobeTab(1);
}

void MainMenu::OpenWardrobeTab(int tab) {
  // The order must follow the tab numbers, not the order of the members in the class: tab 5 is the
  // hair panel at k = 4.
  Ref<SceneNode>* panels[] = {&FacePanel,  &JacketPanel, &PantPanel,
                              &ShoesPanel, &HairPanel,   &HatPanel};
  // Checked before the loop, so a wrong number leaves the present panel showing instead of hiding
  // all six.
  if (tab < 1 || tab > 6) return;
  for (int k = 0; k < 6; ++k)
    if (*panels[k]) (*panels[k])->SetActive(k == tab - 1);
  // Runs after the panels are switched, since RefreshPanel sees only the items that are shown.
  switch (tab) {
    case 1:
      return OnHead();
    case 2:
      return OnJacket();
    case 3:
      return OnPant();
    case 4:
      return OnShoes();
    case 5:
      return OnHair();
    case 6:
      return OnHat();
  }
}

void MainMenu::RefreshPanel(SceneNode* panel, int profileItem) {
  if (!panel || !playerData) return;
  const int rank = playerData->rank;
  // Only the items shown now: hidden ones are skipped.
  for (ItemID* item : panel->GetComponentsInChildren<ItemID>(false)) {
    // This and Select below only start routines: the lock state lands after 0.15 s and the toggle
    // goes on after 0.2 s, so the saved item is selected once its lock state is known.
    item->setPlayerLevel(rank);
    // The saved item, not the previewed one, is selected.
    if (item->ID == profileItem) item->Select();
  }
}

void MainMenu::OnHead() {
  if (playerData) RefreshPanel(FacePanel.get(), playerData->head);
}
void MainMenu::OnJacket() {
  if (playerData) RefreshPanel(JacketPanel.get(), playerData->jacket);
}
void MainMenu::OnPant() {
  if (playerData) RefreshPanel(PantPanel.get(), playerData->pant);
}
// Hair and hats share one profile number, so this tab and the hat tab look for the same saved
// item, each in its own panel.
void MainMenu::OnHair() {
  if (playerData) RefreshPanel(HairPanel.get(), playerData->hat);
}
void MainMenu::OnHat() {
  if (playerData) RefreshPanel(HatPanel.get(), playerData->hat);
}
void MainMenu::OnShoes() {
  if (playerData) RefreshPanel(ShoesPanel.get(), playerData->shoes);
}

// Like the four handlers below, this only previews: the number goes into the pending outfit and
// onto the figure, while the profile stays as it is until CompleteMethod. The choice is also
// remembered for UnlockSelectedItem.
void MainMenu::onChangeHead(int i) {
  ClickedIndex = i;
  FunctionClicked = 1;
  ShowAdPopup();
  HEAD = i;
  // Item 1 is array entry 0.
  if (player) player->SetHead(i - 1);
}

void MainMenu::onChangeJacket(int i) {
  ClickedIndex = i;
  FunctionClicked = 2;
  ShowAdPopup();
  JACKET = i;
  if (player) player->SetJackets(i - 1);
}

void MainMenu::onChangePant(int i) {
  ClickedIndex = i;
  FunctionClicked = 3;
  ShowAdPopup();
  PANT = i;
  if (player) player->SetPants(i - 1);
}

void MainMenu::onChangeSoes(int i) {
  ClickedIndex = i;
  FunctionClicked = 4;
  ShowAdPopup();
  SHOES = i;
  if (player) player->SetShoes(i - 1);
}

void MainMenu::onChangeHairOrHat(int i) {
  ClickedIndex = i;
  FunctionClicked = 5;
  ShowAdPopup();
  HAT = i;
  // Item 4 becomes entry 3, the first hair or hat after the helmet slots 0 to 2.
  if (player) player->SetHatsHelment(i - 1);
}

int MainMenu::PendingOf(int category) const {
  switch (category) {
    case 1:
      return HEAD;
    case 2:
      return JACKET;
    case 3:
      return PANT;
    case 4:
      return SHOES;
    case 5:
      return HAT;
    default:
      return 0;
  }
}

void MainMenu::UnlockSelectedItem() {
  SceneNode* panel = nullptr;
  switch (FunctionClicked) {
    case 1:
      panel = FacePanel.get();
      break;
    case 2:
      panel = JacketPanel.get();
      break;
    case 3:
      panel = PantPanel.get();
      break;
    case 4:
      panel = ShoesPanel.get();
      break;
    case 5:
      // Hats too: the hair panel holds every hair-or-hat position.
      panel = HairPanel.get();
      break;
    default:
      // FunctionClicked is still 0 when nothing has been chosen, so there is no item to unlock.
      return;
  }
  if (!panel || ClickedIndex < 0 || ClickedIndex >= panel->childCount()) return;
  // Frees the button only and writes nothing to the profile; the next opening of the tab applies
  // the rank again.
  if (ItemID* item = panel->GetChild(ClickedIndex)->GetComponent<ItemID>()) item->UnlockByAd();
}

}  // namespace isl
