// Removes a spawned effect object once its particles have finished.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class ParticleSystem;

class ParticleSystemAutoDestroy : public Behaviour {
 public:
  ISL_CLONEABLE(ParticleSystemAutoDestroy)

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(ps); }
  void Update() override;

 private:
  Ref<ParticleSystem> ps;
};

}  // namespace isl
