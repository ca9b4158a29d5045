/*
 * Runs a bot's drop as a chain of timed steps, each of which schedules the next by operation name.
 * Start freezes the bot and books the canopy; the open canopy starts a repeating ground probe; the
 * first probe that hits cancels the repetition and lands the bot; a short delay later the agent
 * and the controller take over. The hasLanded flag goes from false to true once and guards the
 * landing. Model, body, animation, agent and controller are each optional, so a step skips what is
 * absent.
 */
#include "bots/AIPlaneJump.hpp"

#include "bots/AIController.hpp"
#include "bots/BotCasts.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace isl {

namespace {
// A bot that lands off the mesh (a roof, a rock) walks from the nearest mesh
// point within this reach instead of standing there for the whole match.
constexpr float kMeshRescueReach = 15;
}  // namespace

// A new Ref member has to be added to this list as well, or it is left out when a clone's
// references are redirected.
void AIPlaneJump::RemapRefs(const CloneMap& map) {
  Behaviour::RemapRefs(map);
  map.Remap(seatPoint, planeRoot, aiModel, parachuteModel, aiAnim, rb, agent, aiController);
}

// The timers below find their steps by these strings, so a renamed operation must change in the
// Invoke calls too.
void AIPlaneJump::Awake() {
  DefineOperation("OpenParachute", [this] { OpenParachute(); });
  DefineOperation("CheckLanding", [this] { CheckLanding(); });
  DefineOperation("StartNormalAI", [this] { StartNormalAI(); });
}

void AIPlaneJump::Start() {
  SceneNode& self = node();
  rb = self.GetComponent<RigidBody>();
  agent = self.GetComponent<NavAgent>();
  aiController = self.GetComponent<AIController>();
  // The controller stays off during the whole drop, so that it cannot steer a bot that
  // StartNormalAI has not released.
  if (aiController) aiController->set_enabled(false);
  if (aiModel) aiModel->SetActive(false);
  if (parachuteModel) parachuteModel->SetActive(false);
  if (rb) {
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
  }
  if (agent) agent->set_enabled(false);
  if (aiAnim) aiAnim->set_enabled(false);
  if (seatPoint) self.set_position(seatPoint->position());
  if (planeRoot) {
    Vec3 f = planeRoot->forward();
    // Only the heading counts: a forward of (0, -0.6, 0.8) becomes (0, 0, 1). A plane pointing
    // straight up or down has no heading, and the bot then keeps its rotation.
    f.y = 0;
    if (f.SqrLength() > 1e-6f) self.set_rotation(Quat::LookRotation(f.Normalized(), Vec3::Up()));
  }
  Invoke("OpenParachute", jumpDelay);
}

void AIPlaneJump::OpenParachute() {
  SceneNode& self = node();
  if (aiModel) aiModel->SetActive(true);
  if (rb) {
    // The body has to leave kinematic mode before the falling speed set below can move it.
    rb->set_isKinematic(false);
    rb->set_useGravity(true);
  }
  if (aiAnim) {
    aiAnim->set_enabled(true);
    aiAnim->set_applyRootMotion(false);
  }
  self.Rotate({0, 180, 0});
  if (parachuteModel) parachuteModel->SetActive(true);
  if (aiAnim) aiAnim->CrossFade("AS_Air_OpenParachute", 0.1f);
  if (rb) {
    rb->set_velocity({0, -4.5f, 0});
    rb->set_drag(1.5f);
  }
  // At the initial 4.5 units per second the bot sinks 0.36 units between probes, well within the
  // ray's 1.4.
  InvokeRepeating("CheckLanding", 0.1f, 0.08f);
}

void AIPlaneJump::CheckLanding() {
  if (hasLanded) return;
  // The ray covers 1.3 to 2.7 units below the node: at height 2.5 it reaches ground at 0, at
  // height 3 it does not yet.
  Vec3 from = node().position() - Vec3::Up() * 1.3f;
  if (BotRaycast(app(), from, Vec3::Down(), 1.4f, botmask::kDefault)) {
    CancelInvoke("CheckLanding");
    Land();
  }
}

void AIPlaneJump::Land() {
  if (hasLanded) return;
  hasLanded = true;
  if (parachuteModel) parachuteModel->SetActive(false);
  if (rb) {
    // The speed is cleared while the body is still dynamic; once kinematic, it stays where
    // SnapToGround puts it.
    rb->set_velocity(Vec3::Zero());
    rb->set_isKinematic(true);
  }
  SnapToGround();
  if (aiAnim) {
    aiAnim->set_applyRootMotion(false);
    aiAnim->CrossFade("JumpLanding", 0.1f);
  }
  Invoke("StartNormalAI", 0.45f);
}

void AIPlaneJump::SnapToGround() {
  BotHit hit;
  // Starting one unit up, the ray reaches four units below the node, farther than the landing
  // probe. If it misses, the bot stays at its height.
  Vec3 from = node().position() + Vec3::Up();
  if (BotRaycast(app(), from, Vec3::Down(), 5, botmask::kDefault, &hit))
    node().set_position(hit.point);
}

void AIPlaneJump::StartNormalAI() {
  SceneNode& self = node();
  if (aiAnim) {
    aiAnim->set_applyRootMotion(false);
    aiAnim->SetBool("Aim", false);
    aiAnim->SetBool("Crouch", false);
    aiAnim->SetFloat("Speed", 0);
    aiAnim->SetInteger("look", 0);
  }
  if (agent) {
    // The agent must be running before it can tell whether it stands on the mesh.
    agent->set_enabled(true);
    if (!agent->isOnNavMesh()) {
      NavMeshHit near = app().System<NavigationWorld>().SamplePosition(
          self.position(), kMeshRescueReach, NavAreas::kWalkableMask);
      if (near.hit) {
        self.set_position(near.position);
        // The agent is warped too, so that its own position agrees with the node's.
        agent->Warp(near.position);
      }
    }
  }
  if (aiController) {
    aiController->set_enabled(true);
    if (SceneNode* player = app().Find("Player")) aiController->tar = player;
  }
  if (aiAnim) aiAnim->CrossFade("Locomotion", 0.2f);
  if (agent) {
    Random& rnd = app().random();
    // The first walk leads at most 12 units away along each axis.
    int a = rnd.Range(-12, 12);
    int b = rnd.Range(-12, 12);
    agent->SetDestination(self.position() + Vec3{float(a), 0, float(b)});
  }
}

}  // namespace isl
