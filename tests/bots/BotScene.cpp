/*
 * Builds the small world a bot scenario runs in and gives tests the means to change and measure
 * it. LoadArena() comes first: it fills in the player, effects and warning that SpawnBot() and the
 * player helpers then use without checking. Objects placed or moved between frames are followed by
 * a physics sync, so that the next ray or overlap finds them in their new place. The counting
 * helpers walk the active scene or ask the silent audio backend, and change nothing in either.
 */
#include "BotScene.hpp"

#include "content/AnimGraphs.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl::test {

namespace {
// Stands in for the game controller's purse: it registers "addCoin" on waking and keeps each
// payment in order, so a test can check both the amounts and how many there were.
class CoinRecorder : public Behaviour {
 public:
  std::vector<int> paid;
  void Awake() override {
    DefineOperation("addCoin", [this](const OpArg& a) {
      // An argument that holds no int yields a null pointer here and is left out of the record.
      if (auto* n = std::get_if<int>(&a)) paid.push_back(*n);
    });
  }
};
}  // namespace

void AddBotGround(Scene& s, float size) {
  SceneNode& g = s.CreateNode("Ground");
  g.set_tag("Ground");
  // The box is 1 thick, so a centre at -0.5 puts its top at exactly 0.
  g.set_position({0, -0.5f, 0});
  g.AddComponent<BoxCollider>(Vec3{size, 1, size});
  s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
}

SceneNode& AddBotWall(Scene& s, Vec3 center, Vec3 size) {
  SceneNode& n = s.CreateNode("Wall");
  n.set_position(center);
  n.AddComponent<BoxCollider>(size);
  return n;
}

SceneNode& AddBotTarget(Scene& s, Vec3 at) {
  SceneNode& p = s.CreateNode("Player");
  p.set_tag("Player");
  p.set_layer(8);
  p.set_position(at);
  RigidBody& body = p.AddComponent<RigidBody>();
  // Kinematic and without gravity, the player stays where the test puts it.
  body.set_isKinematic(true);
  body.set_useGravity(false);
  // A 1.8 tall capsule centred at 0.9 spans 0 to 1.8, with the feet at the node's origin.
  p.AddComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
  AddPlayerRig(p);
  p.AddComponent<PlayerHealthManager>().Health = 100;
  // Runs last so that the nodes the rig added under the player get layer 8 too, not just the root.
  p.SetLayerRecursively(8);
  return p;
}

// The reference points into the recorder component, so it must not be used after that component or
// its scene is gone.
std::vector<int>& AddCoinRecorder(Scene& s) {
  SceneNode& gc = s.CreateNode("GameController");
  gc.set_tag("GameController");
  return gc.AddComponent<CoinRecorder>().paid;
}

// The callback holds its own copies of the position and of `extra`. `extra` runs last and can
// already use the player, effects and warning.
Scene& BotFixture::LoadArena(Vec3 playerAt, const std::function<void(Scene&)>& extra) {
  return LoadScene([this, playerAt, extra](Scene& s) {
    AddBotGround(s);
    player = &AddBotTarget(s, playerAt);
    effects = content::BuildBotEffects(s);
    SceneNode& hud = s.CreateNode("HUD");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    warning = &content::BuildBotWarning(hud);
    if (extra) extra(s);
  });
}

// One frame has passed when this returns, which matters to tests that count frames or time.
AIController& BotFixture::SpawnBot(Vec3 at, Vec3 forward, content::BotVariety v) {
  Scene& s = app->activeScene();
  content::BotBuild b;
  b.name = "Bot" + std::to_string(bots++);
  b.position = at;
  b.rotation = Quat::LookRotation(forward);
  b.variety = v;
  b.effects = effects;
  b.warning = warning;
  b.withDrop = false;
  SceneNode& n = content::BuildBot(s, b);
  app->System<PhysicsWorld>().SyncTransforms();
  Step();  // Start runs
  return *n.GetComponent<AIController>();
}

void BotFixture::MovePlayer(Vec3 to) {
  player->set_position(to);
  app->System<PhysicsWorld>().SyncTransforms();
}

// Gives -1 when there is no silent backend or no clip, so that a missing set-up is not mistaken
// for a sound played zero times.
int BotFixture::Plays(const AudioClipPtr& clip) const {
  NullAudioBackend* b = app->System<AudioSystem>().nullBackend();
  return b && clip ? b->PlayCount(clip->name()) : -1;
}

int BotFixture::CountNodes(const std::string& name) const {
  int n = 0;
  app->activeScene().ForEachNode([&](SceneNode& node) {
    if (node.name() == name && !node.pendingDestroy()) ++n;
  });
  return n;
}

}  // namespace isl::test

namespace isl::test {

// Called repeatedly with the same list, this gathers short-lived nodes once each, even if they
// vanish between calls. References whose node has gone are passed over in the comparison and stay
// in the list, so its size is the number seen so far.
void BotFixture::NewNodes(const std::string& name, std::vector<Ref<SceneNode>>& known) const {
  app->activeScene().ForEachNode([&](SceneNode& node) {
    if (node.name() != name || node.pendingDestroy()) return;
    for (const Ref<SceneNode>& k : known)
      if (k && k.get() == &node) return;
    known.push_back(&node);
  });
}

}  // namespace isl::test

namespace isl::test {

float BotFixture::PlayerHealth() const {
  return player->GetComponent<PlayerHealthManager>()->Health;
}

void BotFixture::KeepPlayerAlive() {
  player->GetComponent<PlayerHealthManager>()->TestMode = true;
}

void BotFixture::SetPlayerHealth(float h) {
  player->GetComponent<PlayerHealthManager>()->Health = h;
}

}  // namespace isl::test

namespace isl::test {

void AddPlayerRig(SceneNode& player) {
  content::AddHumanoidRig(player, content::PlayerAnimGraph());
}

void BotFixture::PlayerFires() {
  player->GetComponent<AnimationDriver>()->Play("rifle_shot", 4);
}

}  // namespace isl::test
