// A hint area of the training course: while the player stands in it the
// hint panel shows its message; 6 s after the first contact the panel hides
// and the area switches itself off for good.
#pragma once

#include <string>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;
class Text;

class HintManagement : public Behaviour {
 public:
  ISL_CLONEABLE(HintManagement)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(InfoUI, player, txt);
  }

  std::string message;
  /// The hint panel; its first text shows the message.
  Ref<SceneNode> InfoUI;

  static constexpr float kShowSeconds = 6;

  void Start() override;
  void OnTriggerEnter(Collider& other) override { OnTriggerStay(other); }
  void OnTriggerStay(Collider& other) override;

  bool shown() const { return show; }

 private:
  TimedRoutine HideLater();
  bool IsPlayer(const Collider& c) const;

  Ref<SceneNode> player;
  Ref<Text> txt;
  bool show = false;
};

}  // namespace isl
