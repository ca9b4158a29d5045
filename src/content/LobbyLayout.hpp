// The lobby's objects: the profile store object and the dressed figure on its
// stage ("PlayerMenu"), which the menu and the wardrobe dress.
#pragma once

namespace isl {
class Scene;
namespace content {

void BuildLobbyObjects(Scene& scene);

}  // namespace content
}  // namespace isl
