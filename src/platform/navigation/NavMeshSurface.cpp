/*
 * Asks the application for its navigation world when a surface is enabled.
 */
#include "platform/navigation/NavMeshSurface.hpp"

#include "platform/app/Application.hpp"
#include "platform/navigation/NavigationWorld.hpp"

namespace isl {

void NavMeshSurface::OnEnable() {
  app().System<NavigationWorld>();
}

}  // namespace isl
