// Registers the services the profile uses (cloud save, game-services sign-in)
// on the application, with their embedded implementations.
#pragma once

namespace isl {
class Application;
void InstallProfileServices(Application& app);
}  // namespace isl
