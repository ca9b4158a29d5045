// The training course's play: pop-up targets on each stage, the switch chain
// (stage 1 -> stage 2 -> finish -> stage 1 again for another run), the time
// trial on the HUD's timer, the hint areas and a way back to the lobby.
// Built on the course layout (BuildTrainingCourse) and the player.
#pragma once

namespace isl {
class Scene;
class SceneNode;
namespace content {

void BuildTrainingStages(Scene& scene);

}  // namespace content
}  // namespace isl
