// Registers the services the profile uses (cloud save, game-services sign-in)
// on the application: the cloud save server named in "<data-dir>/cloud.json",
// or the embedded store when none is; the game-services stand-in with the
// settings of "<data-dir>/game-services.json".
#pragma once

namespace isl {
class Application;
void InstallProfileServices(Application& app);
}  // namespace isl
