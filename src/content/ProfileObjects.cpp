#include "content/ProfileObjects.hpp"

#include "platform/scene/Scene.hpp"
#include "profile/GoogleLoginManager.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl::content {

SavePlayerData& AddPlayerData(Scene& scene) {
  return scene.CreateNode("PlayerData").AddComponent<SavePlayerData>();
}

void AddGameServicesLogin(Scene& scene) {
  scene.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>();
}

}  // namespace isl::content
