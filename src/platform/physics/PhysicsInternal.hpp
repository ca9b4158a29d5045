// Bullet-side records of bodies and colliders. Only the physics folder
// includes this (and Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace isl {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform MakeTransform(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

/// userIndex of a Bullet object: what its userPointer is.
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

inline bool IsOurs(const btCollisionObject* o) {
  return o->getUserIndex() == kObjectBody || o->getUserIndex() == kObjectCollider;
}

struct BodyProxy;

struct ColliderProxy {
  // The fields every step reads first, together.
  /// Own Bullet object for static colliders and triggers; null for a body's solid child.
  std::unique_ptr<btCollisionObject> object;
  /// The collider's node (a component never changes node).
  SceneNode* node = nullptr;
  /// The node's transform stamp when lastPos/lastRot were taken (0: never).
  uint64_t lastStamp = 0;
  Collider* collider = nullptr;
  /// The body it moves with (solid child or trigger), or nullptr when static.
  BodyProxy* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  int childIndex = -1;
  /// Pose of the collider's node last copied into Bullet.
  Vec3 lastPos;
  Quat lastRot;
  /// Shape offset (scaled centre) in the node's frame.
  Vec3 offset;
  /// PairDispatcher::dispatches when `object` was last placed: a pair it is
  /// in was last tested at a pose it still has once a dispatch has run since.
  uint64_t placedAt = 0;
  bool trigger = false;
};

struct alignas(64) BodyProxy {
  // The fields every step reads, together.
  std::unique_ptr<btRigidBody> rb;
  /// The body's node (a component never changes node).
  SceneNode* node = nullptr;
  uint64_t lastStamp = 0;  // the node's transform stamp when lastPos/lastRot were taken
  RigidBody* body = nullptr;
  /// Velocity going into the latest step (what a contact reports as impact speed).
  Vec3 preStepVelocity;
  /// The body's isKinematic as last applied to Bullet.
  bool kinematic = false;
  /// Whether a solid collider sits on another node than the body's (bones,
  /// parts): only then are the compound's children followed each step.
  bool partsOnOtherNodes = false;
  bool hasMovePos = false, hasMoveRot = false;
  bool shapeDirty = true;
  std::unique_ptr<btCompoundShape> compound;
  /// Solid colliders, in compound child order.
  std::vector<ColliderProxy*> children;
  /// Triggers riding on this body.
  std::vector<ColliderProxy*> triggers;
  Vec3 lastPos;
  Quat lastRot;
  Vec3 movePos;
  Quat moveRot;
};

/// Orders touching pairs: by the colliders' ids, lower first.
struct PairKey {
  uint64_t lo = 0, hi = 0;
  bool operator==(const PairKey&) const = default;
  bool operator<(const PairKey& o) const { return lo < o.lo || (lo == o.lo && hi < o.hi); }
};

/// One touching pair of colliders.
struct ContactPair {
  // What the walk over all pairs each step reads, first and together: taken
  // from the colliders' proxies and valid while `layout` equals the world's
  // (see Impl::layout): the Bullet object each side rests in (null for a
  // trigger), and the nodes whose behaviours hear each side (its own, and
  // its body's when that differs).
  const btCollisionObject* restA = nullptr;
  const btCollisionObject* restB = nullptr;
  const SceneNode* hearA[2] = {nullptr, nullptr};
  const SceneNode* hearB[2] = {nullptr, nullptr};
  uint64_t layout = 0;
  /// The gather (Impl::gathers) whose manifolds last touched the pair.
  uint64_t touched = 0;
  bool trigger = false;
  bool entered = false;
  PairKey key;
  Collider* a = nullptr;  // the lower id
  Collider* b = nullptr;
  std::vector<ContactPoint> points;  // normals from b towards a
};

/// Bullet's dispatcher, counting its passes over the broadphase pairs.
struct PairDispatcher : btCollisionDispatcher {
  explicit PairDispatcher(btCollisionConfiguration* config);
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
  /// Completed passes.
  uint64_t dispatches = 0;
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& w);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  PairDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  /// The colliders with their own Bullet object (static ones and triggers)
  /// with their nodes, for the walk that checks whether they moved; `seen`
  /// is the node's stamp they were last checked at. Rebuilt when `layout`
  /// changes (staticsLayout is the layout it was built at).
  struct StaticSync {
    SceneNode* node;
    uint64_t seen;
    ColliderProxy* proxy;
  };
  std::vector<StaticSync> statics;
  uint64_t staticsLayout = 0;
  /// Touching pairs, sorted by key: walked twice a step, searched by key.
  std::vector<ContactPair> contacts;
  /// Bumped whenever a collider or body changes its Bullet objects or the
  /// body it rides on, so pairs know to refresh what they keep of them.
  uint64_t layout = 1;
  /// Counts GatherContacts calls.
  uint64_t gathers = 0;
  /// Colliders in the world, to tell a queued event's collider is still there.
  std::unordered_set<const Collider*> live;
  bool stepping = false;
  int delivering = 0;
  /// Kept between pairs so a delivery allocates nothing when nobody listens.
  std::vector<Behaviour*> receiversA, receiversB;
  bool receiversInUse = false;
  struct PairEvent {
    PairKey key;
    int phase;
  };
  std::vector<PairEvent> pairEvents;
  /// Broadphase walk stack kept between queries (queries run on the game
  /// thread only), so a query allocates nothing.
  mutable btAlignedObjectArray<const btDbvtNode*> queryStack;

  BodyProxy* FindBodyFor(const Collider& c) const;
  void AttachToWorld(ColliderProxy& p);
  void DetachFromWorld(ColliderProxy& p);
  void RebuildCompound(BodyProxy& b);
  void ApplyBodySettings(BodyProxy& b);
  void SyncIn(float dt);
  /// A static collider or trigger to where its node is now.
  void SyncStatic(ColliderProxy& c);
  void SyncOut();
  void GatherContacts();
  void DeliverContacts();
  /// Ends every contact of this collider with an exit to the other side.
  void EndContactsOf(const Collider& c);
  void DeliverPair(const ContactPair& p, int phase);
  /// The pair with this key, or null.
  ContactPair* FindPair(const PairKey& key);
};

/// The collider a Bullet object (and compound child index) stands for.
Collider* ResolveCollider(const btCollisionObject* obj, int childIndex);
/// A trigger's own object (contacts, no response).
inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}
/// The Bullet object a collider can rest in (its own, or its body's), or null
/// for a trigger or a collider out of the world. Bullet leaves such an object
/// out of a step's narrow phase while it is not active (asleep, or static).
const btCollisionObject* RestObject(const ColliderProxy* c);
/// Whether the collider's node is in the mask.
bool InMask(const Collider& c, LayerMask mask);

}  // namespace isl
