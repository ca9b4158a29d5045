/*
 * Reads the five outfit keys and writes the same values back, taking nothing from the figure. The
 * hat uses the lower-case key that LoadOutfit reads, not the profile's "Hat".
 */
#include "lobby/SaveOutfit.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

void SaveOutfit::Awake() {
  // A scene control can bind to it by name.
  DefineOperation("SaveNow", [this] { SaveNow(); });
}

void SaveOutfit::SaveNow() {
  PreferenceStore& prefs = app().prefs();
  static const char* const kKeys[] = {"Head", "Jacket", "Pant", "Shoes", "hat"};
  int values[5];
  for (int i = 0; i < 5; ++i) values[i] = prefs.GetInt(kKeys[i], 0);
  for (int i = 0; i < 5; ++i) prefs.SetInt(kKeys[i], values[i]);
  prefs.Flush();
  Log::Message("Outfit Saved!");
}

}  // namespace isl
