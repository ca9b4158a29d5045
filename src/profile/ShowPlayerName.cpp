#include "profile/ShowPlayerName.hpp"

#include "platform/app/Application.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

void ShowPlayerName::Start() {
  if (nameText) nameText->text = app().prefs().GetString("PlayerName", "Guest");
}

}  // namespace isl
