// Billboard particles (muzzle flashes, sparks, blood, dust): emitted from the
// node along its forward within a cone, simulated in world space in scaled
// time, drawn as camera-facing quads. Counts scale with the quality preset.
// Its random stream is its own, so effects never shift the game's draws.
#pragma once

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/Behaviour.hpp"

namespace isl {

struct Particle {
  Vec3 position, velocity;
  float age = 0, lifetime = 1;
  float size = 0.1f;
};

class ParticleSystem : public Behaviour {
 public:
  ISL_CLONEABLE(ParticleSystem)
  ParticleSystem();
  ParticleSystem(const ParticleSystem& o);

  // Emission.
  bool playOnAwake = false;
  bool looping = false;
  float duration = 1;      // seconds a Play() emits (each loop, when looping)
  float emissionRate = 0;  // particles per second while playing
  int maxParticles = 100;  // budget before the quality multiplier
  float spreadAngle = 25;  // half-angle of the emission cone, degrees
  float emitRadius = 0;    // particles start within this sphere
  // Each particle.
  float startLifetime = 0.5f;
  float startSpeed = 3;
  float speedVariation = 0.3f;  // fraction
  float startSize = 0.2f;
  float endSize = 0.05f;
  Color startColor{1, 0.85f, 0.4f, 1};
  Color endColor{1, 0.3f, 0.1f, 0};
  float gravityModifier = 0;  // times 9.81 m/s^2 downwards
  float drag = 0;             // 1/s
  bool additive = true;       // glows (flash, sparks); false blends (blood, dust)

  /// Emits `count` particles now (scaled by the quality preset, at least one).
  void Emit(int count);
  /// Starts emitting at `emissionRate` for `duration` (forever when looping).
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  bool isPlaying() const { return playing_; }
  /// Whether it still emits or any particle is alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Advances the simulation by `dt` seconds (what Update does each frame).
  void Simulate(float dt);

 private:
  void Spawn();
  int Budget() const;
  float Multiplier() const;

  std::vector<Particle> particles_;
  Random rng_;
  bool playing_ = false;
  float playTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace isl
