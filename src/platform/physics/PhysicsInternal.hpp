// Bullet-side records of bodies and colliders. Only the physics folder
// includes this (and Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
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
  Collider* collider = nullptr;
  /// The body it moves with (solid child or trigger), or nullptr when static.
  BodyProxy* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  /// Own Bullet object for static colliders and triggers; null for a body's solid child.
  std::unique_ptr<btCollisionObject> object;
  int childIndex = -1;
  /// Pose of the collider's node last copied into Bullet, and the node's
  /// transform stamp then (0: never).
  Vec3 lastPos;
  Quat lastRot;
  uint64_t lastStamp = 0;
  /// Shape offset (scaled centre) in the node's frame.
  Vec3 offset;
  bool trigger = false;
};

struct BodyProxy {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  /// Solid colliders, in compound child order.
  std::vector<ColliderProxy*> children;
  /// Triggers riding on this body.
  std::vector<ColliderProxy*> triggers;
  bool shapeDirty = true;
  Vec3 lastPos;
  Quat lastRot;
  uint64_t lastStamp = 0;  // the node's transform stamp when lastPos/lastRot were taken
  /// Velocity going into the latest step (what a contact reports as impact speed).
  Vec3 preStepVelocity;
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos;
  Quat moveRot;
};

/// One touching pair of colliders, keyed by their ids (lower first).
struct ContactPair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  bool seen = false;  // touched in the latest step
  bool entered = false;
  std::vector<ContactPoint> points;  // normals from b towards a
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& w);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::map<std::pair<uint64_t, uint64_t>, ContactPair> contacts;
  /// Colliders in the world, to tell a queued event's collider is still there.
  std::unordered_set<const Collider*> live;
  bool stepping = false;
  int delivering = 0;
  /// Kept between pairs so a delivery allocates nothing when nobody listens.
  std::vector<Behaviour*> receiversA, receiversB;
  bool receiversInUse = false;
  struct PairEvent {
    std::pair<uint64_t, uint64_t> key;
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
};

/// The collider a Bullet object (and compound child index) stands for.
Collider* ResolveCollider(const btCollisionObject* obj, int childIndex);
/// A trigger's own object (contacts, no response).
inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}
/// Whether Bullet left the collider's object out of the latest step's
/// narrow phase (not active: asleep, or never simulated).
bool Resting(const Collider& c);
/// Whether the collider's node is in the mask.
bool InMask(const Collider& c, LayerMask mask);

}  // namespace isl
