// The wardrobe: every outfit piece of the humanoid figure, by category, in the
// order the outfit applier's arrays use. Pieces hang on skeleton bones by
// name. Item numbers in the profile are 1-based: number n is entry n - 1.
//
//   Head        entry 0 is never switched; entries 1.. replace M_Head
//   Jackets     replace M_Body (torso and arms)
//   Pants       replace M_Lags (hips and legs)
//   Shoes       replace M_Foot
//   HatsHelmet  0-2 helmets (levels 1-3), 3 and up hair and hats
//   Bags        backpacks, levels 1-3 twice over in two styles
#pragma once

#include <vector>

#include "content/ModelParts.hpp"

namespace isl::content {

struct OutfitCatalog {
  std::vector<ModelData> Head, Jackets, Pants, Shoes, HatsHelmet, Bags;
  ModelData M_Head, M_Body, M_Lags, M_Foot;
  /// Always shown: neck and hands.
  ModelData Skin;
};

OutfitCatalog MakeOutfitCatalog();

/// The skeleton bone names the pieces may hang on.
const std::vector<std::string>& OutfitBoneNames();

}  // namespace isl::content
