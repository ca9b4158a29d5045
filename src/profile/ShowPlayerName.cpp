#include "profile/ShowPlayerName.hpp"

#include "platform/app/Application.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

void ShowPlayerName::Start() {
  if (!nameText) return;
  // A name is shown as the player typed it: markup in it is not interpreted.
  nameText->supportRichText = false;
  Refresh();
}

void ShowPlayerName::Update() {
  // A map look-up a frame; the label is only rewritten when the name changed.
  if (nameText && app().prefs().GetString("PlayerName", "Guest") != shown_) Refresh();
}

void ShowPlayerName::Refresh() {
  shown_ = app().prefs().GetString("PlayerName", "Guest");
  nameText->text = shown_;
}

}  // namespace isl
