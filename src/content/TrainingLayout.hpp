// The practice course: a fenced yard with the obstacles the character climbs,
// a building to clear, target stands, and the time-trial label "Timer" with
// "Current" and "Best".
#pragma once

namespace isl {
class Scene;
namespace content {

void BuildTrainingCourse(Scene& scene);

}  // namespace content
}  // namespace isl
