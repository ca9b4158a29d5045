/*
 * Fills the application's scene registry: each call ties a build index and a name to a builder
 * function, and the ads and armoury demos add their own scenes through the same application.
 */
#include "content/Scenes.hpp"

#include "content/AdsDemoScene.hpp"
#include "content/ArmouryDemoScene.hpp"
#include "platform/app/Application.hpp"

namespace isl::content {

void RegisterScenes(Application& app) {
  app.scenes().Register(0, "startup", BuildStartupScene);
  app.scenes().Register(1, "lobby", BuildLobbyScene);
  app.scenes().Register(2, "level1", BuildLevel1Scene);
  app.scenes().Register(3, "training", BuildTrainingScene);
  app.scenes().Register(10, "anim-demo", BuildAnimDemoScene);
  app.scenes().Register(11, "ui-demo", BuildUiDemoScene);
  app.scenes().Register(14, "bot-arena", BuildBotArenaScene);
  RegisterAdsDemoScenes(app);
  RegisterArmouryDemoScene(app);
}

}  // namespace isl::content
