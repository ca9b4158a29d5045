// LoadOutfit: dresses a character on its first frame from the outfit keys of
// the preference store, passing the stored values to the applier as they are.
#pragma once

#include "lobby/ClothManager.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class LoadOutfit : public Behaviour {
 public:
  ISL_CLONEABLE(LoadOutfit)
  void RemapRefs(const CloneMap& m) override { m.Remap(cloth); }
  Ref<ClothManager> cloth;
  void Start() override;
};

}  // namespace isl
