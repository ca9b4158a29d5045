// Registers every scene of the game with its build index and name.
#pragma once

namespace isl {
class Application;
namespace content {
void RegisterScenes(Application& app);
}  // namespace content
}  // namespace isl
