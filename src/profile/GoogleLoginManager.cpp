#include "profile/GoogleLoginManager.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/GameServices.hpp"

namespace isl {

void GoogleLoginManager::Start() {
  IGameServices* services = app().GetService<IGameServices>();
  if (!services) {
    Log::Message("❌ LOGIN FAILED");
    return;
  }
  services->Activate();
  // The callback reads the service through the application: it may run after
  // this object's scene has gone.
  Application* application = &app();
  services->Authenticate([application](bool success) {
    IGameServices* s = application->GetService<IGameServices>();
    if (success && s) {
      Log::Message("✔ LOGIN SUCCESS");
      Log::Message("Player Name: " + s->localUser().displayName);
      Log::Message("Player ID: " + s->localUser().id);
    } else {
      Log::Message("❌ LOGIN FAILED");
    }
  });
}

}  // namespace isl
