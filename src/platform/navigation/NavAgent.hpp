// An agent on the navigation mesh. Give it a destination; it asks for a path
// (found over the next frames within the path budget), then moves its node
// along the path corridor at `speed`, turning it to face the way it goes when
// `updateRotation` is on. At an off-mesh link it either crosses on its own
// (`autoTraverseOffMeshLink`) or waits at the link's start until
// CompleteOffMeshLink() puts it on the link's end.
#pragma once

#include <memory>
#include <vector>

#include "platform/navigation/NavMeshTypes.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

struct AgentState;

class NavAgent : public Component {
 public:
  ISL_CLONEABLE(NavAgent)
  NavAgent();
  NavAgent(const NavAgent& o);
  ~NavAgent() override;

  // Settings.
  /// Top speed, units per second.
  float speed = 3.5f;
  /// Units per second squared, speeding up and braking.
  float acceleration = 8.0f;
  /// Turn rate when updateRotation is on, degrees per second.
  float angularSpeed = 360.0f;
  /// Stops this far from the destination.
  float stoppingDistance = 0.0f;
  bool updateRotation = true;
  /// Off: the agent computes its motion but leaves the node where it is.
  bool updatePosition = true;
  bool autoTraverseOffMeshLink = true;
  float radius = 0.5f;
  float height = 2.0f;
  int areaMask = NavAreas::kAllAreas;

  /// Asks for a path; false when the agent is not on the mesh.
  bool SetDestination(Vec3 target);
  Vec3 destination() const;
  void set_destination(Vec3 target) { SetDestination(target); }
  /// Drops the path; the agent stops.
  void ResetPath();
  bool isStopped() const;
  void set_isStopped(bool on);
  /// Places the agent at a point of the mesh (nearest within 2 units); drops its path.
  bool Warp(Vec3 position);

  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  /// World points from the agent to the end of its path, as the straight path
  /// gives them. Worked out once per change of the path and kept on the agent
  /// (valid until the agent next moves or its path changes).
  const std::vector<Vec3>& corners() const;
  NavMeshPath path() const;
  /// Along the path's corners; infinity while no path is known.
  float remainingDistance() const;
  Vec3 steeringTarget() const;
  Vec3 velocity() const;
  Vec3 desiredVelocity() const;
  /// The agent's own position on the mesh.
  Vec3 nextPosition() const;

  bool isOnNavMesh() const;
  bool isOnOffMeshLink() const;
  /// The link reached (valid while isOnOffMeshLink).
  OffMeshLinkData currentOffMeshLinkData() const;
  /// Ends the current link: the agent stands on its end and goes on.
  void CompleteOffMeshLink();

  void OnEnable() override;
  void OnDisable() override;

  AgentState& state() const { return *state_; }

 private:
  std::unique_ptr<AgentState> state_;
};

}  // namespace isl
