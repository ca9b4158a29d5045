/*
 * Start registers the instance and finds the zone; Update then tests the position and starts a
 * damage routine, with _wait keeping a single routine running at a time. That routine hurts the
 * player through PlayerHealthManager, whereas DoDamage lowers this component's own Health.
 */
#include "zone/SimpleHealth.hpp"

#include "platform/app/Application.hpp"
#include "platform/app/RuntimeSystem.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Text.hpp"
#include "player/PlayerHealthManager.hpp"
#include "zone/NumberFormat.hpp"
#include "zone/Zone.hpp"

namespace isl {

namespace {
struct SimpleHealthSlot : RuntimeSystem {
  explicit SimpleHealthSlot(Application&) {}
  Ref<SimpleHealth> instance;
};
}  // namespace

SimpleHealth* SimpleHealth::Instance(Application& app) {
  // Gives nullptr until a Start has filled the slot.
  SimpleHealthSlot* slot = app.FindSystem<SimpleHealthSlot>();
  return slot ? slot->instance.get() : nullptr;
}

std::string SimpleHealthText(float health, bool coloured) {
  // Red needs both the flag and health of at most 25: 25 is red, 26 is green.
  const char* colour = !coloured || health > 25 ? "<color=green>" : "<color=red>";
  return std::string("Health: ") + colour + FormatGeneral(health) + "</color>";
}

void SimpleHealth::Start() {
  app().System<SimpleHealthSlot>().instance = this;
  // The vector is public and may arrive empty, so element 0 must exist before it is assigned.
  if (temp.empty()) temp.resize(1);
  temp[0] = zonePrefab;
  zone_ = app().FindObjectOfType<Zone>();
  if (SceneNode* z = zonePrefab.get()) {
    z->set_tag("zoneTT");
    app().DontDestroyOnLoad(*z);
  }
  if (Text* t = HealthText.get()) t->text = SimpleHealthText(Health, false);
}

bool SimpleHealth::IsOutside(const Zone& zone, Vec3 position) {
  const ZoneCircleBase& c = zone.CurrentSafeZone;
  float dx = position.x - c.Position.x, dz = position.z - c.Position.z;
  // Squared distances: the rim itself (distance == radius) is inside.
  return dx * dx + dz * dz > c.Radius * c.Radius;
}

void SimpleHealth::Update() {
  Zone* z = zone_.get();
  if (!z || _wait) return;
  if (IsOutside(*z, node().position())) StartRoutine(DamageTick());
}

TimedRoutine SimpleHealth::DamageTick() {
  // Set before the wait, so Update cannot start another tick on the following frames.
  _wait = true;
  // The hit lands before the wait: CurStep 0 costs 1 and CurStep 2 costs 3, even if the object
  // re-enters the circle straight afterwards.
  if (Zone* z = zone_.get())
    if (PlayerHealthManager* player = PlayerHealthManager::Instance(app()))
      player->TakeDamageOne(static_cast<float>(z->CurStep() + 1));
  co_await WaitForSeconds(1.0f);
  _wait = false;
}

void SimpleHealth::DoDamage() {
  Zone* z = Zone::Instance(app());
  // Without a zone the step counts as 0, so 1 is lost.
  Health -= static_cast<float>((z ? z->CurStep() : 0) + 1);
  if (Text* t = HealthText.get()) t->text = SimpleHealthText(Health, true);
  if (Health <= 0) app().Destroy(node());
}

}  // namespace isl
