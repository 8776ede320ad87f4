// Explosion flash.
#include "truck/ExplosionFlash.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/time.h"

// Books its own removal at the start, then scales evenly from 1 to growth over the same lifetime.
void ExplosionFlash::Start() { World::destroy(gameObject(), lifetime); }

void ExplosionFlash::Update() {
  age_ += Time::deltaTime;
  // Growth 2.5 at half the lifetime gives 1 + 1.5 * 0.5 = 1.75.
  float k = 1 + (growth - 1) * std::min(1.f, age_ / std::max(0.01f, lifetime));
  transform().setLocalScale(Vec3(k));
}

void ExplosionFlash::describe(Describe<ExplosionFlash>& d) {
  d.field("growth", &ExplosionFlash::growth).field("lifetime", &ExplosionFlash::lifetime);
}
