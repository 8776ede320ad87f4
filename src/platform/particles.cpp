// Particle emitters: release, motion and ageing in a fixed pool.
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/interpolation.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {
Color mixColor(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// FNV-1a over the emitter's place in the hierarchy (names and positions among siblings, up to
// the root) and its place among its object's components: the same emitter of the same scene
// draws the same numbers in every run, however the game got there, and two copies side by side
// still differ.
uint32_t placeHash(const GameObject* obj, const Behaviour* self) {
  uint32_t h = 2166136261u;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 16777619u;
    }
  };
  const auto& comps = obj->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == self) mix(uint32_t(i));
  for (const GameObject* o = obj; o; o = o->parent()) {
    for (unsigned char c : o->name) mix(c);
    if (const GameObject* up = o->parent()) {
      const auto& sib = up->children();
      mix(uint32_t(std::find(sib.begin(), sib.end(), o) - sib.begin()));
    }
  }
  return h;
}
}  // namespace

float ParticleSystem::random01() {
  // xorshift: cheap, and the same effect plays the same way in every run
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ & 0xffffff) / float(0x1000000);
}

void ParticleSystem::reserve() {
  size_t want = size_t(std::clamp(maxParticles, 1, 4096));
  if (pool_.size() != want) {
    pool_.resize(want);
    pool_.shrink_to_fit();
    alive_ = std::min(alive_, want);
  }
}

void ParticleSystem::Awake() {
  ui_ = gameObject()->getComponent<UIRect>() != nullptr;
  rng_ ^= placeHash(gameObject(), this);
  if (!rng_) rng_ = 1;
  reserve();
}

void ParticleSystem::OnEnable() {
  placed_ = false;
  if (playOnEnable) play();
}

void ParticleSystem::play() {
  reserve();
  Vec3 at = ui_ ? Vec3(0) : Interpolation::drawnPosition(transform());
  Quat rot = ui_ ? Quat(1, 0, 0, 0) : Interpolation::drawnRotation(transform());
  emit(burst, at, at, rot, Vec3(0));
}

void ParticleSystem::clear() { alive_ = 0; }

void ParticleSystem::emit(int n, const Vec3& from, const Vec3& to, const Quat& rot, const Vec3& emitterVel) {
  for (int i = 0; i < n && alive_ < pool_.size(); ++i) {
    Particle& p = pool_[alive_++];
    // Spread along the way the emitter went this frame, so a fast emitter leaves a trail
    // rather than clumps.
    float along = n > 1 ? (float(i) + random01()) / float(n) : 1.f;
    Vec3 offset(0);
    if (spawnRadius > 0) {
      Vec3 d(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
      if (ui_) d.z = 0;
      offset = d * spawnRadius;
    }
    p.pos = from + (to - from) * along + offset;
    Vec3 v = velocity + Vec3((random01() * 2 - 1) * velocitySpread.x, (random01() * 2 - 1) * velocitySpread.y,
                             (random01() * 2 - 1) * velocitySpread.z);
    p.vel = rot * v + emitterVel * inheritVelocity;
    if (ui_) p.vel.z = 0;
    p.life = std::max(0.02f, lifetime * (1 + (random01() * 2 - 1) * lifetimeSpread));
    p.age = 0;
    p.spin = random01();
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime;
  if (dt <= 0) return;  // paused: everything holds still
  reserve();
  // Age and move; the dead are replaced by the last living one, so the live ones stay packed.
  float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
  Vec3 fall(0, -gravity, 0);
  for (size_t i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.life) {
      p = pool_[--alive_];
      continue;
    }
    p.vel = p.vel * keep + fall * dt;
    p.pos += p.vel * dt;
    ++i;
  }
  Vec3 at = ui_ ? Vec3(0) : Interpolation::drawnPosition(transform());
  Vec3 from = placed_ ? lastPos_ : at;
  Vec3 emitterVel = placed_ ? (at - lastPos_) / dt : Vec3(0);
  lastPos_ = at;
  placed_ = true;
  if (!emitting || rate <= 0) {
    owed_ = 0;
    return;
  }
  owed_ += rate * dt;
  int n = int(owed_);
  owed_ -= float(n);
  if (n > 0) emit(n, from, at, ui_ ? Quat(1, 0, 0, 0) : Interpolation::drawnRotation(transform()), emitterVel);
}

float ParticleSystem::sizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.life, 0.f, 1.f);
  return (startSize + (endSize - startSize) * t) * (0.85f + 0.3f * p.spin);
}

Color ParticleSystem::colorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.life, 0.f, 1.f);
  Color c = mixColor(startColor, endColor, t);
  float shade = 0.92f + 0.16f * p.spin;
  return {std::min(1.f, c.r * shade), std::min(1.f, c.g * shade), std::min(1.f, c.b * shade), c.a};
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
  d.field("emitting", &ParticleSystem::emitting, true)
      .field("rate", &ParticleSystem::rate, 10.f)
      .field("burst", &ParticleSystem::burst, 0)
      .field("playOnEnable", &ParticleSystem::playOnEnable, false)
      .field("lifetime", &ParticleSystem::lifetime, 1.f)
      .field("lifetimeSpread", &ParticleSystem::lifetimeSpread, 0.25f)
      .field("velocity", &ParticleSystem::velocity, Vec3(0, 1, 0))
      .field("velocitySpread", &ParticleSystem::velocitySpread, Vec3(0.3f, 0.3f, 0.3f))
      .field("spawnRadius", &ParticleSystem::spawnRadius, 0.f)
      .field("inheritVelocity", &ParticleSystem::inheritVelocity, 0.f)
      .field("gravity", &ParticleSystem::gravity, 0.f)
      .field("drag", &ParticleSystem::drag, 0.f)
      .field("startSize", &ParticleSystem::startSize, 0.3f)
      .field("endSize", &ParticleSystem::endSize, 1.f)
      .field("startColor", &ParticleSystem::startColor, Color(1, 1, 1, 1))
      .field("endColor", &ParticleSystem::endColor, Color(1, 1, 1, 0))
      .field("additive", &ParticleSystem::additive, false)
      .field("sprite", &ParticleSystem::sprite, "soft")
      .field("maxParticles", &ParticleSystem::maxParticles, 64)
      .range(1, 4096)
      .op("play", &ParticleSystem::play)
      .op("clear", &ParticleSystem::clear);
}

void registerParticleComponents() { ComponentRegistry::get().add<ParticleSystem>("ParticleSystem"); }
