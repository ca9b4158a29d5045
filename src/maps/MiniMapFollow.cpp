#include "maps/MiniMapFollow.hpp"

#include "platform/core/Log.hpp"

namespace isl {

void MiniMapFollow::Update() {
  SceneNode* p = player.get();
  RectTransform* img = miniMapImage.get();
  if (!p || !img) {
    // The map cannot work without both; say so once instead of every frame.
    if (!reported_) {
      Log::Error("MiniMapFollow on '" + node().Path() + "' needs its player and miniMapImage");
      reported_ = true;
    }
    return;
  }
  Vec3 pos = p->position();
  img->anchoredPosition = {-pos.x * mapScale, -pos.z * mapScale};
}

}  // namespace isl
