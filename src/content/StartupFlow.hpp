// The startup scene's own objects: the intro film (the transport plane's
// fly-by over the island, watched from behind and above), the letterbox bars,
// the loading label, and the StartupGame that plays the film and then loads
// the lobby.
#pragma once

namespace isl {
class Scene;
namespace content {

/// Length of the intro film, seconds.
constexpr float kIntroLength = 8.0f;

/// Builds the intro and the startup sequence into `scene` (which already
/// holds its "Main Camera").
void BuildStartupFlow(Scene& scene);

}  // namespace content
}  // namespace isl
