// Plain types of the navigation runtime: build settings, query results,
// path status and off-mesh link data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace isl {

/// Navigation areas. An area mask has bit (1 << area) set for each area allowed.
namespace NavAreas {
constexpr int Walkable = 0;
constexpr int NotWalkable = 1;
/// Off-mesh links.
constexpr int Jump = 2;
constexpr int kAllAreas = -1;
constexpr int kWalkableMask = 1 << Walkable;
}  // namespace NavAreas

/// Off-mesh link kinds.
enum class OffMeshLinkKind : int { Manual = 0, DropDown = 1, JumpAcross = 2 };

/// How the navigation mesh is voxelized. Units are world units and degrees.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  /// Highest step the agent walks up.
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope, degrees.
  float agentMaxSlope = 45.0f;
  /// Voxel size across and up.
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  /// Tile edge in cells.
  int tileSize = 128;
  /// Regions smaller than this many cells (squared side) are dropped.
  int minRegionSize = 8;
  /// Worker threads; 0 picks a few (each concurrent tile holds its voxel fields).
  int threads = 0;
  bool operator==(const NavMeshBuildSettings&) const = default;
};

/// One off-mesh link: a jump or drop the mesh itself does not connect.
struct OffMeshLinkDesc {
  Vec3 start;
  Vec3 end;
  OffMeshLinkKind kind = OffMeshLinkKind::DropDown;
  bool biDirectional = false;
  /// How close to `start` an agent must come to take the link.
  float radius = 0.5f;
};

/// Everything a navigation mesh is built from, in world space.
struct NavMeshInput {
  NavMeshBuildSettings settings;
  std::vector<Vec3> vertices;
  /// Three per triangle.
  std::vector<uint32_t> indices;
  /// Solid boxes (centre, half extents, yaw-only rotation) whose inside is
  /// made unwalkable, so a closed building grows no mesh within.
  struct Volume {
    Vec3 center;
    Vec3 extents;
    Quat rotation;
  };
  std::vector<Volume> solidVolumes;
  std::vector<OffMeshLinkDesc> links;
  /// On: the triangles are the mesh's polygons as they are (a hand-made
  /// navigation mesh; nothing is voxelized or eroded, volumes are ignored).
  bool trianglesArePolygons = false;

  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  /// The eight corners and twelve triangles of an oriented box.
  void AddBox(Vec3 center, Vec3 extents, Quat rotation, bool solid);
  /// 64-bit hash of the geometry, volumes, links and settings.
  uint64_t Hash() const;
};

struct NavMeshHit {
  bool hit = false;
  Vec3 position;
  float distance = 0;
  /// Bit of the area found (1 << area).
  int mask = 0;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
/// "PathComplete", "PathPartial" or "PathInvalid".
const char* ToString(NavMeshPathStatus s);

struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  std::vector<Vec3> corners;
};

/// The off-mesh link an agent has reached.
struct OffMeshLinkData {
  bool valid = false;
  OffMeshLinkKind kind = OffMeshLinkKind::Manual;
  int linkType() const { return static_cast<int>(kind); }
  Vec3 startPos;
  Vec3 endPos;
};

/// What one navmesh build did.
struct NavMeshBuildReport {
  bool ok = false;
  bool fromCache = false;
  int tiles = 0;
  int polygons = 0;
  double seconds = 0;
  uint64_t hash = 0;
  std::string message;
};

}  // namespace isl
