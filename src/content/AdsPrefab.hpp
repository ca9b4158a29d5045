// The ads layer in the game: our ads SDK registered on the application, and
// the AdManager object that the startup scene carries.
#pragma once

namespace isl {
class Application;
class Scene;
class SceneNode;
namespace content {
/// Registers our ads SDK with the settings of the data folder, unless an ads
/// SDK is registered already (tests bring their own).
void RegisterAdsServices(Application& app);
/// A root "AdManager" with the ids of the registered ads settings.
SceneNode& BuildAdManager(Scene& scene);
}  // namespace content
}  // namespace isl
