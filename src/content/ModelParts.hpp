// Models as plain data: each model is a list of primitive shapes, each placed
// in the frame of a named attachment node (a skeleton bone such as "Chest",
// or "" for the model's own root) and coloured. Meshes and nodes are made from
// this data by the prefab builders; tests check it without a renderer.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"

namespace isl::content {

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Cone };

struct ShapePiece {
  ShapeKind kind = ShapeKind::Box;
  std::string bone;  // attachment node name, "" for the model root
  Vec3 offset;       // centre in the attachment node's frame
  Vec3 size{1, 1,
            1};  // full extents (a sphere's diameter, a capsule's or cylinder's width and height)
  Quat rotation = Quat::Identity();
  Color color = Color::White();
};

struct ModelData {
  std::string name;
  std::vector<ShapePiece> pieces;
};

/// World-axis bounds of a piece in its attachment node's frame.
void PieceBounds(const ShapePiece& p, Vec3& outMin, Vec3& outMax);
/// Bounds of all pieces hanging on `bone` ("" for the root ones); false if none.
bool ModelBounds(const ModelData& m, const std::string& bone, Vec3& outMin, Vec3& outMax);

}  // namespace isl::content
