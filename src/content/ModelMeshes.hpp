// Meshes from model data: each shape piece becomes a low-poly primitive,
// placed, turned and coloured as the data says.
#pragma once

#include <string>

#include "content/ModelParts.hpp"
#include "platform/render/Mesh.hpp"

namespace isl {
class SceneNode;
namespace content {

/// Appends one piece to `into` in the attachment node's frame.
void AppendPiece(Mesh& into, const ShapePiece& piece);
/// The pieces of `model` that hang on `bone` ("" for the root ones) as one mesh.
MeshPtr MeshFromModel(const ModelData& model, const std::string& bone = "");

/// A node named after the model under `parent` drawing its root pieces
/// (material colour white: the vertex colours carry the look).
SceneNode& AddModelNode(SceneNode& parent, const ModelData& model);

}  // namespace content
}  // namespace isl
