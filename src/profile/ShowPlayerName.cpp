#include "profile/ShowPlayerName.hpp"

#include "platform/app/Application.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

void ShowPlayerName::Start() {
  if (!nameText) return;
  // A name is shown as the player typed it: markup in it is not interpreted.
  nameText->supportRichText = false;
  nameText->text = app().prefs().GetString("PlayerName", "Guest");
}

}  // namespace isl
