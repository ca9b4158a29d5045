/*
 * Spawns, moves and retires billboard particles on the CPU. Play opens a timed emission window
 * that Simulate serves from Update, while Emit adds a burst at once whether or not it is playing.
 * Both end in Spawn, which holds the particle budget; the renderer's quality preset scales the
 * budget and the emitted counts.
 */
#include "platform/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

ParticleSystem::ParticleSystem() : rng_(0x9a27c1e5ULL ^ id()) {}

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      playOnAwake(o.playOnAwake),
      looping(o.looping),
      duration(o.duration),
      emissionRate(o.emissionRate),
      maxParticles(o.maxParticles),
      spreadAngle(o.spreadAngle),
      emitRadius(o.emitRadius),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      speedVariation(o.speedVariation),
      startSize(o.startSize),
      endSize(o.endSize),
      startColor(o.startColor),
      endColor(o.endColor),
      gravityModifier(o.gravityModifier),
      drag(o.drag),
      additive(o.additive),
      rng_(0x9a27c1e5ULL ^ id()) {}  // a clone starts empty with its own stream

float ParticleSystem::Multiplier() const {
  return app().System<Renderer>().qualityPreset().particleMultiplier;
}

int ParticleSystem::Budget() const {
  // At least 1, so when Spawn finds the list full there is an oldest particle to erase.
  return std::max(1, ScaledParticleCount(maxParticles, Multiplier()));
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  app().System<Renderer>().Register(*this);
}

void ParticleSystem::OnDisable() {
  app().System<Renderer>().Unregister(*this);
}

void ParticleSystem::Emit(int count) {
  int n = ScaledParticleCount(count, Multiplier());
  for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= Budget()) {
    // The oldest gives way, so a burst always shows.
    auto oldest = std::max_element(particles_.begin(), particles_.end(),
                                   [](auto& a, auto& b) { return a.age < b.age; });
    particles_.erase(oldest);
  }
  const SceneNode& n = node();
  // A direction inside the cone around the node's forward.
  float cosMax = std::cos(Clamp(spreadAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Drawing z evenly between cosMax and 1 spreads directions evenly over the cone's cap; drawing
  // the angle itself evenly would crowd them around the axis.
  float z = 1 - rng_.Value() * (1 - cosMax);
  float phi = rng_.Value() * 2 * kPi;
  float s = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 dir = n.rotation() * Vec3{s * std::cos(phi), s * std::sin(phi), z};
  Particle p;
  p.position = n.position() + rng_.InsideUnitSphere() * emitRadius;
  float speed = startSpeed * (1 + (rng_.Value() * 2 - 1) * speedVariation);
  p.velocity = dir * speed;
  // For draws from 0 to 1, a startLifetime of 0.5 gives 0.4 to 0.6 seconds. The floor keeps the
  // age / lifetime division in Simulate away from zero.
  p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * rng_.Value()));
  p.size = startSize;
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  Simulate(app().time().deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vec3 gravity{0, -9.81f * gravityModifier, 0};
  // Exponential damping makes two half steps slow a particle by the same factor as one full step.
  float damp = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * damp;
    p.position += p.velocity * dt;
    float t = Clamp01(p.age / p.lifetime);
    p.size = LerpUnclamped(startSize, endSize, t);
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  playTime_ += dt;
  if (emissionRate > 0) {
    // The fraction carries over between steps: 50 per second at multiplier 0.5 and dt 0.02 adds
    // 0.5, so one particle appears every second step. Spawn is called directly because the
    // multiplier is already applied.
    emitCarry_ += emissionRate * Multiplier() * dt;
    while (emitCarry_ >= 1) {
      Spawn();
      emitCarry_ -= 1;
    }
  }
  // A loop keeps its overshoot, so 1.02 of a 1 second duration restarts at 0.02. The lower limit
  // avoids fmod by zero.
  if (playTime_ >= duration) {
    if (looping)
      playTime_ = std::fmod(playTime_, std::max(1e-3f, duration));
    else
      playing_ = false;
  }
}

}  // namespace isl
