#include "lobby/LoadOutfit.hpp"

#include "platform/app/Application.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

void LoadOutfit::Start() {
  PreferenceStore& prefs = app().prefs();
  // Read in this order; the hat has its own lower-case key, apart from the profile's "Hat".
  int head = prefs.GetInt("Head", 0);
  int jacket = prefs.GetInt("Jacket", 0);
  int pant = prefs.GetInt("Pant", 0);
  int shoes = prefs.GetInt("Shoes", 0);
  int hat = prefs.GetInt("hat", 0);
  if (!cloth) return;
  cloth->SetHead(head);
  cloth->SetJackets(jacket);
  cloth->SetPants(pant);
  cloth->SetShoes(shoes);
  cloth->SetHatsHelment(hat);
}

}  // namespace isl
