// ShowPlayerName: shows the stored player name ("Guest" when there is none)
// on a label, and follows the store: a name confirmed in the prompt, or one
// brought back by the cloud save, shows at once rather than on the next load.
#pragma once

#include <string>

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
  void Update() override;

 private:
  void Refresh();
  std::string shown_;
};

}  // namespace isl
