// The weapon HUD on "ScreenHUD": the image of the weapon in hand, one marker
// per magazine bullet, and the label "magazine/reserve"; the ammunition row
// "AmmoPools" under it shows and hides with it.
#pragma once

#include "platform/core/Color.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

class SceneNode;

class WeaponUIManager : public Behaviour {
 public:
  ISL_CLONEABLE(WeaponUIManager)

  Color bulletColor = Color::White();
  Color emptyBulletColor = Color::Black();

  /// Shows or hides the HUD (the parent of the weapon image).
  void Toggle(bool active);
  void UpdateWeaponHUD(const SpritePtr& weaponSprite, int bulletsLeft, int fullMag,
                       int extraBullets);

  Image* weaponHud() const { return weaponHud_.get(); }
  SceneNode* bulletMag() const { return bulletMag_.get(); }
  Text* totalBulletsHud() const { return totalBulletsHud_.get(); }

  void Start() override;
  void RemapRefs(const CloneMap& m) override {
    m.Remap(weaponHud_, bulletMag_, totalBulletsHud_, ammoPools_);
  }

 private:
  bool Bind();
  Color nobulletColor{0, 0, 0, 0};
  Ref<Image> weaponHud_;
  Ref<SceneNode> bulletMag_;
  Ref<Text> totalBulletsHud_;
  Ref<SceneNode> ammoPools_;
};

}  // namespace isl
