/*
 * Turns model data into drawable geometry by copying shared unit primitives into one growing mesh,
 * each scaled, turned, moved and coloured by its piece. MeshFromModel picks the pieces of one bone
 * and hands them to AppendPiece, and AddModelNode puts the root mesh on a new child node.
 */
#include "content/ModelMeshes.hpp"

#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

// Unit primitives, made once: pieces scale them to their size.
struct UnitShapes {
  MeshPtr box = MakeBox(Vec3::One());
  MeshPtr sphere = MakeSphere(0.5f, 8, 6);
  MeshPtr cylinder = MakeCylinder(0.5f, 1.0f, 8, true);
  MeshPtr cone = MakeCone(0.5f, 1.0f, 8);
};

const UnitShapes& Units() {
  static const UnitShapes u;
  return u;
}

}  // namespace

void AppendPiece(Mesh& into, const ShapePiece& p) {
  const UnitShapes& u = Units();
  switch (p.kind) {
    case ShapeKind::Box:
      AppendMesh(into, *u.box, p.offset, p.rotation, p.size, p.color);
      break;
    case ShapeKind::Sphere:
      AppendMesh(into, *u.sphere, p.offset, p.rotation, p.size, p.color);
      break;
    case ShapeKind::Cylinder:
      AppendMesh(into, *u.cylinder, p.offset, p.rotation, p.size, p.color);
      break;
    case ShapeKind::Cone:
      AppendMesh(into, *u.cone, p.offset, p.rotation, p.size, p.color);
      break;
    case ShapeKind::Capsule: {
      // Rounded ends keep their shape however long the capsule is.
      float r = 0.5f * std::min(p.size.x, p.size.z);
      float h = std::max(p.size.y, 2 * r);
      MeshPtr cap = MakeCapsule(r, h, 8, 4);
      // The cap is made round with the smaller of width and depth, then stretched to the wanted
      // size: 0.3 by 0.16 gives r = 0.08 and a squash of 1.875 in x and 1 in z. Width and depth
      // must be above zero, since r divides both.
      Vec3 squash{p.size.x / (2 * r), 1, p.size.z / (2 * r)};
      AppendMesh(into, *cap, p.offset, p.rotation, squash, p.color);
      break;
    }
  }
}

// A bone that no piece hangs on gives an empty mesh, not null.
MeshPtr MeshFromModel(const ModelData& model, const std::string& bone) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = bone.empty() ? model.name : model.name + " " + bone;
  for (const ShapePiece& p : model.pieces)
    if (p.bone == bone) AppendPiece(*mesh, p);
  mesh->MarkChanged();
  return mesh;
}

SceneNode& AddModelNode(SceneNode& parent, const ModelData& model) {
  SceneNode& n = parent.scene().CreateNode(model.name, &parent);
  n.AddComponent<MeshRenderer>(MeshFromModel(model), Material{});
  return n;
}

}  // namespace isl::content
