// ClothManager: the outfit applier on a character. It dresses the character
// by switching the model pieces of each outfit category on and off; it only
// reacts to calls. Indices are array indices (profile item number - 1);
// an index outside an array shows the category's default part, or nothing
// for hair, hats and backpacks.
#pragma once

#include <vector>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

struct ProfileRecord;

class ClothManager : public Behaviour {
 public:
  ISL_CLONEABLE(ClothManager)
  void RemapRefs(const CloneMap& m) override {
    m.Remap(Bags, Jackets, Pants, Shoes, Head, HatsHelmet, M_Head, M_Body, M_Lags, M_Foot);
  }

  std::vector<Ref<SceneNode>> Bags;
  std::vector<Ref<SceneNode>> Jackets;
  std::vector<Ref<SceneNode>> Pants;
  std::vector<Ref<SceneNode>> Shoes;
  /// Entry 0 is left as the scene set it.
  std::vector<Ref<SceneNode>> Head;
  /// Hair, hats and helmets in one list: 0 to 2 are helmet slots, 3 and above hair and hats.
  std::vector<Ref<SceneNode>> HatsHelmet;
  Ref<SceneNode> M_Head;  ///< default head
  Ref<SceneNode> M_Body;  ///< default upper body
  Ref<SceneNode> M_Lags;  ///< default legs
  Ref<SceneNode> M_Foot;  ///< default feet

  void SetHead(int i);
  void SetJackets(int i);
  void SetPants(int i);
  void SetShoes(int i);
  /// Puts on entry i; a hair or hat (3 or more) is remembered for RemoveHelmet.
  void SetHatsHelment(int i);
  void SetBag(int i);
  /// Puts back the hair or hat worn before the last helmet.
  void RemoveHelmet();

  int oldHair() const { return OldHair; }

 private:
  int OldHair = 3;
};

/// Dresses from the profile's 1-based item numbers: head, jacket, trousers, shoes, then hat.
void WearProfileOutfit(ClothManager& cloth, const ProfileRecord& profile);

/// Fills the applier from the character's own outfit: the children (in order)
/// of the groups "Bags", "Jackets", "Pants", "Shoes", "Head" and "HatsHelmet"
/// and the default parts "M_Head", "M_Body", "M_Lags" and "M_Foot", looked up
/// as direct children of the figure's "Outfit" node (defaults also under
/// "Outfit/Defaults"), or of `figure` itself when it has no "Outfit". Never
/// searches deeper, so skeleton bones and mesh parts of the same names are
/// not taken. Missing groups leave their list empty.
void BindOutfitPieces(ClothManager& cloth, SceneNode& figure);

}  // namespace isl
