/*
 * Finds the HUD's nodes by path, then shows, hides and fills them. Start, Toggle and
 * UpdateWeaponHUD each call Bind first, so they work in any order and pick up nodes that appear
 * later; a part that is not found is skipped while the others still update.
 */
#include "player/WeaponUIManager.hpp"

#include <string>

#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

bool WeaponUIManager::Bind() {
  // The search is skipped only once all three parts are held; if one is missing, all are looked up
  // again.
  if (weaponHud_ && bulletMag_ && totalBulletsHud_) return true;
  if (SceneNode* n = node().Find("WeaponHUD/Weapon")) weaponHud_ = n->GetComponent<Image>();
  bulletMag_ = node().Find("WeaponHUD/Data/Mag");
  if (SceneNode* n = node().Find("WeaponHUD/Data/Label"))
    totalBulletsHud_ = n->GetComponent<Text>();
  return weaponHud_ && bulletMag_ && totalBulletsHud_;
}

void WeaponUIManager::Start() {
  Bind();
  nobulletColor = Color{0, 0, 0, 0};
  Toggle(false);
}

void WeaponUIManager::Toggle(bool active) {
  Bind();
  if (Image* img = weaponHud_.get())
    if (SceneNode* parent = img->node().parent()) parent->SetActive(active);
  // The ammunition row under the box goes with it: counts with no weapon
  // in hand (in the plane, under the parachute) tell nothing.
  if (!ammoPools_) ammoPools_ = node().Find("AmmoPools");
  if (SceneNode* pools = ammoPools_.get()) pools->SetActive(active);
}

void WeaponUIManager::UpdateWeaponHUD(const SpritePtr& weaponSprite, int bulletsLeft, int fullMag,
                                      int extraBullets) {
  Bind();
  if (Image* img = weaponHud_.get()) {
    // A null sprite leaves the previous picture in place.
    if (weaponSprite && weaponSprite != img->sprite) {
      img->sprite = weaponSprite;
      img->color = Color::White();  // the empty HUD keeps its image see-through
    }
  }
  if (SceneNode* markers = bulletMag_.get()) {
    int i = 0;
    for (auto& child : markers->children()) {
      // With 3 bullets left, a magazine of 5 and 8 markers, three are bulletColor, two
      // emptyBulletColor and the last three transparent.
      if (Image* m = child->GetComponent<Image>())
        m->color = i < bulletsLeft ? bulletColor : i < fullMag ? emptyBulletColor : nobulletColor;
      ++i;
    }
  }
  if (Text* t = totalBulletsHud_.get())
    t->text = std::to_string(bulletsLeft) + "/" + std::to_string(extraBullets);
}

}  // namespace isl
