#include "platform/services/ProfileServices.hpp"

#include <memory>

#include "platform/app/Application.hpp"
#include "platform/services/CloudSave.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/services/GameServices.hpp"

namespace isl {

void InstallProfileServices(Application& app) {
  app.SetService<ICloudSave>(std::make_shared<EmbeddedCloudSave>(app));
  app.SetService<IGameServices>(std::make_shared<LocalGameServices>(app));
}

}  // namespace isl
