#include "profile/NameSetupUI.hpp"

#include "platform/app/Application.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

int Utf16Length(std::string_view s) {
  int units = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      ++units;  // shown as one replacement character
      ++i;
      continue;
    }
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

void NameSetupUI::Awake() {
  DefineOperation("ConfirmName", [this] { ConfirmName(); });
}

void NameSetupUI::Start() {
  // The stored name decides, not the profile's field: the store may not be loaded yet.
  std::string stored = app().prefs().GetString("PlayerName", "");
  if (panel) panel->SetActive(stored.empty());
  // The keyboard goes to the name field at once, so typing before a click counts.
  if (stored.empty() && nameInput) nameInput->Focus();
}

void NameSetupUI::ConfirmName() {
  if (nameInput) ConfirmName(nameInput->text());
}

bool NameSetupUI::ConfirmName(const std::string& text) {
  // Nothing is trimmed: blanks count as characters.
  if (Utf16Length(text) < kMinNameLength || !saveData) return false;
  saveData->SavePlayerName(text);
  if (panel) panel->SetActive(false);
  return true;
}

}  // namespace isl
