// Registers every scene of the game with its build index and name, and the
// builders of each scene (one file each).
#pragma once

namespace isl {
class Application;
class Scene;
namespace content {
void RegisterScenes(Application& app);

void BuildStartupScene(Scene& scene);   // build index 0
void BuildLobbyScene(Scene& scene);     // build index 1
void BuildLevel1Scene(Scene& scene);    // build index 2, "level1"
void BuildTrainingScene(Scene& scene);  // build index 3, "training"
void BuildAnimDemoScene(Scene& scene);  // build index 10, "anim-demo"
void BuildUiDemoScene(Scene& scene);    // build index 11, "ui-demo"
void BuildBotArenaScene(Scene& scene);  // build index 14, "bot-arena"
}  // namespace content
}  // namespace isl
