// The physics world (Bullet behind it): bodies, colliders, queries and
// contacts. A runtime system owned by the Application, so bodies that survive
// a scene load keep working. Each fixed step, after every FixedUpdate: nodes
// moved by game code are copied into their bodies, the world steps, bodies are
// copied back to their nodes, then collision and trigger enter/stay/exit go to
// the behaviours of both nodes. Queries see the world as of the last step
// (plus colliders added or teleported since).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/Layers.hpp"

namespace isl {

class Application;
class Collider;
class RigidBody;
class SceneNode;

struct RaycastHit {
  /// World point of impact (for a sweep: where the swept shape first touches).
  Vec3 point;
  /// Surface normal at the point, unit length.
  Vec3 normal;
  /// Along the direction from the origin, world units.
  float distance = 0;
  Collider* collider = nullptr;
  /// The collider's node.
  SceneNode* node = nullptr;
  /// The body the collider belongs to, or nullptr.
  RigidBody* rigidbody = nullptr;
};

class PhysicsWorld : public RuntimeSystem {
 public:
  explicit PhysicsWorld(Application& app);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Application& app() const { return *app_; }
  /// Units per second squared; (0, -9.81, 0) by default.
  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 g);

  // Queries: closest hit only; triggers and disabled colliders are skipped.
  // `direction` need not be unit length. False when nothing is hit.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e6f,
               LayerMask mask = Layers::kDefaultRaycast) const;
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e6f,
               LayerMask mask = Layers::kDefaultRaycast) const;
  /// A sphere of `radius` swept from `origin`. Colliders already overlapping
  /// the sphere at the start are not hit; against terrain, meshes, spheres,
  /// capsules (and boxes, for spheres) one merely touching it (as
  /// ComputePenetration leaves it) blocks a move into it at distance 0.
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                  float maxDistance = 1e6f, LayerMask mask = Layers::kDefaultRaycast) const;
  /// A capsule whose segment runs from point1 to point2, swept along direction.
  bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                   float maxDistance = 1e6f, LayerMask mask = Layers::kDefaultRaycast) const;
  /// Colliders (triggers included when asked) whose shape overlaps the sphere.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = Layers::kAll,
                                       bool includeTriggers = false) const;
  bool CheckSphere(Vec3 center, float radius, LayerMask mask = Layers::kDefaultRaycast) const;
  /// How far to move a capsule (segment point1-point2, radius) to get it out
  /// of the non-trigger colliders it overlaps, summed over their contacts;
  /// zero when it is free. Sweeps ignore what they start inside, so a
  /// character controller applies this first.
  Vec3 ComputePenetration(Vec3 point1, Vec3 point2, float radius,
                          LayerMask mask = Layers::kDefaultRaycast) const;

  /// Copies nodes moved by game code into the world now (queries would
  /// otherwise see them from the next step on).
  void SyncTransforms();
  /// The same for one collider (a character moved by game code, so the next
  /// character's sweep this frame sees it where it is).
  void SyncTransform(Collider& collider);

  int bodyCount() const;
  int colliderCount() const;

  // RuntimeSystem.
  int order() const override { return SystemOrder::kPhysics; }
  void FixedStep(float dt) override;
  void OnSceneUnloading(Scene& scene) override;

  // Used by RigidBody and the colliders.
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  /// Rebuilds a collider's shape after its settings changed.
  void RefreshCollider(Collider& collider);
  /// Pushes a collider's friction material to Bullet.
  void RefreshMaterial(Collider& collider);
  /// Pushes a body's settings (mass, flags, drag, constraints) to Bullet.
  void RefreshBody(RigidBody& body);

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  Application* app_;
  Vec3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace isl
