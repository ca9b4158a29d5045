// Damage outside the safe zone. Every frame it tests whether its object
// stands outside the current circle (horizontally; the rim counts as inside)
// and, if so, hurts the player's health holder by CurStep + 1 once a second.
// It also keeps the zone object alive across scene loads in temp[0], which
// the parts that leave the match destroy.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class Application;
class SceneNode;
class Text;
class Zone;

class SimpleHealth : public Behaviour {
 public:
  ISL_CLONEABLE(SimpleHealth)

  /// Shown by HealthText and lowered only by DoDamage.
  float Health = 100;
  Ref<Text> HealthText;
  /// The zone object kept across scene loads.
  Ref<SceneNode> zonePrefab;
  /// Element 0 receives zonePrefab on the first frame.
  std::vector<Ref<SceneNode>> temp = std::vector<Ref<SceneNode>>(1);

  /// The instance that last ran its first frame on this application, or nullptr.
  static SimpleHealth* Instance(Application& app);

  /// The component's own health loss (no code of the game calls it).
  void DoDamage();
  /// Whether `position` lies outside `zone`'s current circle.
  static bool IsOutside(const Zone& zone, Vec3 position);

  bool waiting() const { return _wait; }
  Zone* zone() const { return zone_.get(); }

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(HealthText, zonePrefab, temp, zone_); }
  void Update() override;

 private:
  TimedRoutine DamageTick();

  bool _wait = false;
  Ref<Zone> zone_;
};

/// "Health: " + colour + value + "</color>" as the health label shows it.
std::string SimpleHealthText(float health, bool coloured);

}  // namespace isl
