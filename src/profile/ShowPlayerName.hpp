// ShowPlayerName: shows the stored player name ("Guest" when there is none)
// on a label on its first frame. The label is not refreshed later.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

class ShowPlayerName : public Behaviour {
 public:
  ISL_CLONEABLE(ShowPlayerName)
  void RemapRefs(const CloneMap& m) override { m.Remap(nameText); }
  Ref<Text> nameText;
  void Start() override;
};

}  // namespace isl
