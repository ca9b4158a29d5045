// SaveOutfit: rewrites the outfit keys of the preference store and flushes
// it, so that each of them exists afterwards (absent ones as 0).
#pragma once

#include "lobby/ClothManager.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SaveOutfit : public Behaviour {
 public:
  ISL_CLONEABLE(SaveOutfit)
  void RemapRefs(const CloneMap& m) override { m.Remap(cloth); }
  /// Set on the object; SaveNow does not read it.
  Ref<ClothManager> cloth;
  void Awake() override;
  void SaveNow();
};

}  // namespace isl
