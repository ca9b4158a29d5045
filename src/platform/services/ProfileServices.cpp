/*
 * Reads both settings files from the application's data directory and registers one ICloudSave and
 * one IGameServices built from them. The game-services object gets its identity key before it is
 * registered, so no lookup through the application finds it without one.
 */
#include "platform/services/ProfileServices.hpp"

#include <memory>

#include "platform/app/Application.hpp"
#include "platform/services/CloudSave.hpp"
#include "platform/services/CloudSettings.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/services/HttpCloudSave.hpp"

namespace isl {

void InstallProfileServices(Application& app) {
  CloudSettings cloud = LoadCloudSettings(CloudSettingsPath(app.dataDir()));
  if (cloud.server.empty())
    app.SetService<ICloudSave>(std::make_shared<EmbeddedCloudSave>(app));
  else
    app.SetService<ICloudSave>(std::make_shared<HttpCloudSave>(app, cloud));
  GameServicesFile gs = LoadGameServicesFile(app.dataDir());
  auto services = std::make_shared<LocalGameServices>(app, gs.settings);
  services->SetIdentityKey(gs.identityKey);
  app.SetService<IGameServices>(services);
}

}  // namespace isl
