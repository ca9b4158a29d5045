/*
 * Looks up the particle system on its own node at start, then destroys that node once the system
 * reports it is no longer alive.
 */
#include "player/ParticleSystemAutoDestroy.hpp"

#include "platform/app/Application.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void ParticleSystemAutoDestroy::Start() {
  ps = node().GetComponent<ParticleSystem>();
}

void ParticleSystemAutoDestroy::Update() {
  if (ParticleSystem* p = ps.get())
    if (!p->IsAlive()) app().Destroy(node());
}

}  // namespace isl
