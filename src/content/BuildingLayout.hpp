// Buildings as plain data: the solid boxes they are made of (slabs, walls with
// their door and window openings cut out, ramps, low walls, loading docks,
// roofs), the openings themselves, the floor levels, where loot lies and where
// the navigation mesh needs drop-down and jump-across links.
//
// Local frame: origin at the centre of the footprint on the ground outside,
// +z the front (the door side faces -z), y up. Units are metres. The climb
// heights are measured from the ground outside, as the character's ledge
// probe measures them: low walls 0.5-1.0, ledges 1.0-1.6, sills 1.6-2.1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace isl::content {

enum class BuildingKind { Cottage, TwoStorey, Warehouse };
const char* BuildingKindName(BuildingKind k);

enum class PieceKind {
  Slab,     // ground slab or an upper floor
  Wall,     // full-height wall piece (between, below and above openings)
  Roof,     // the roof slab
  Ramp,     // stairs and ramps (a tilted slab)
  LowWall,  // yard walls and parapets a character vaults
  Ledge,    // a loading dock or step a character climbs onto
};

/// A solid box: centre, half extents and rotation in the building's frame.
struct BoxPiece {
  PieceKind kind = PieceKind::Wall;
  Vec3 center;
  Vec3 halfExtents;
  Quat rotation = Quat::Identity();
  /// Highest point of the box.
  float TopY() const;
};

enum class OpeningKind { Door, Window };

/// A hole in a wall. `center` is on the wall's middle plane at the opening's
/// horizontal middle; `outward` points out of the building.
struct Opening {
  OpeningKind kind = OpeningKind::Door;
  Vec3 center;
  Vec3 outward;
  float width = 0;
  float bottom = 0;  // sill (window) or threshold (door) height
  float top = 0;
  int floor = 0;
};

/// A place a character can climb: the top edge of a low wall, a ledge or a
/// window sill, probed from `approach` (on the ground, facing `facing`).
enum class ClimbKind { LowWall, Ledge, Sill };
struct ClimbSpot {
  ClimbKind kind = ClimbKind::LowWall;
  Vec3 approach;
  Vec3 facing;
  float height = 0;  // obstacle top above the ground at `approach`
};

/// Off-mesh link kinds, as the navigation mesh numbers them.
enum class LinkKind { DropDown = 1, JumpAcross = 2 };
struct LayoutLink {
  LinkKind kind = LinkKind::DropDown;
  Vec3 start;
  Vec3 end;
  bool bidirectional = false;
};

struct BuildingLayout {
  BuildingKind kind = BuildingKind::Cottage;
  bool mirrored = false;  // the ramp side of a cottage flipped to -x
  Vec2 halfSize;          // footprint half extents (x, z) of the main walls
  Vec2 plotHalfSize;      // everything that belongs to it: ramps, docks, yard walls
  std::vector<BoxPiece> pieces;
  std::vector<Opening> openings;
  std::vector<float> floorHeights;  // top of each floor slab, ground floor first
  float roofHeight = 0;             // top of the roof slab
  bool roofWalkable = false;        // a ramp leads up to it
  std::vector<Vec3> lootInside;     // on floors
  std::vector<Vec3> lootNear;       // on the ground around the building
  std::vector<ClimbSpot> climbs;
  std::vector<LayoutLink> links;  // drop-downs from roofs, balconies and docks
};

/// Standard dimensions shared by every layout.
struct BuildingDims {
  static constexpr float kSlabTop = 0.3f;     // ground floor above the ground outside
  static constexpr float kWall = 0.3f;        // wall thickness
  static constexpr float kStorey = 3.5f;      // floor to floor
  static constexpr float kDoorHeight = 2.3f;  // above the floor
  // Wide enough that the navigation mesh, kept 0.4 m off walls, runs through.
  static constexpr float kDoorWidth = 1.5f;
  static constexpr float kSillHeight = 1.85f;  // ground-floor window sill above the ground
  static constexpr float kWindowTop = 3.2f;    // ground-floor window head above the ground
  static constexpr float kLowWall = 0.8f;
  static constexpr float kLedge = 1.3f;
};

BuildingLayout MakeBuildingLayout(BuildingKind kind, bool mirrored = false);

/// The layout's boxes as one triangle mesh (12 triangles a box, outward
/// winding), in the building's frame: the collision and navigation geometry.
void LayoutTriangles(const BuildingLayout& layout, std::vector<Vec3>& vertices,
                     std::vector<uint32_t>& indices);

/// Ray against the layout's boxes in its local frame. Returns the nearest hit
/// distance along the (unit) direction within maxDistance, or a negative value.
float RaycastLayout(const BuildingLayout& layout, Vec3 origin, Vec3 dir, float maxDistance,
                    Vec3* normal = nullptr);
/// Ray against one box.
float RaycastBox(const BoxPiece& box, Vec3 origin, Vec3 dir, float maxDistance,
                 Vec3* normal = nullptr);

}  // namespace isl::content
