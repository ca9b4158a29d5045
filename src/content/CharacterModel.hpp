// The humanoid figure: outfit pieces from the catalogue hung on the bones of
// a character's skeleton, grouped so the outfit applier can switch each item
// with one node. An item's mesh pieces live under the bones they follow; the
// item's own node carries an `OutfitPiece` that shows and hides them as the
// item node is activated and deactivated.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {
class AnimationGraph;
class SceneNode;
namespace content {

struct OutfitCatalog;

class OutfitPiece : public Component {
 public:
  ISL_CLONEABLE(OutfitPiece)
  void RemapRefs(const CloneMap& m) override { m.Remap(parts); }
  /// The mesh nodes under the bones.
  std::vector<Ref<SceneNode>> parts;
  void OnEnable() override;
  void OnDisable() override;
};

/// On the "Outfit" node: when the figure comes up, every item's parts match
/// whether the item is shown, however the items were switched before.
class OutfitSync : public Component {
 public:
  ISL_CLONEABLE(OutfitSync)
  void OnEnable() override;
};

/// The switchable nodes, in the applier's array order.
struct FigureParts {
  std::vector<SceneNode*> Head, Jackets, Pants, Shoes, HatsHelmet, Bags;
  SceneNode* M_Head = nullptr;
  SceneNode* M_Body = nullptr;
  SceneNode* M_Lags = nullptr;
  SceneNode* M_Foot = nullptr;
};

/// A humanoid character: skeleton, animation driver running `graph` (the
/// player's when null), and the dressed figure. Returns the figure's parts.
FigureParts BuildHumanoidCharacter(SceneNode& character,
                                   std::shared_ptr<const AnimationGraph> graph = nullptr);

/// Dresses `character` (which must carry a Skeleton) in the default parts,
/// with every catalogue item present and hidden, under "Outfit".
FigureParts BuildFigureModel(SceneNode& character, const OutfitCatalog& catalog);

}  // namespace content
}  // namespace isl
