// Particle effects: an emitter releases small camera-facing pictures (smoke, sparks, fire,
// dust, glitter) with a lifetime, a velocity with some spread, gravity, and a size and colour
// that change over their life. Particles live in a pool of fixed size and move on scaled game
// time, so they hold still while the game is paused; no GL is needed to simulate them. The
// renderer draws the particles of every emitter in one batch; an emitter on a UI widget draws
// in the widget's canvas, in its reference pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

struct Particle {
  Vec3 pos{0};  // world metres (UI: reference pixels from the widget's centre, y up)
  Vec3 vel{0};
  float age = 0, life = 1;
  float spin = 0;  // a per-particle value in [0, 1) that varies size and shade a little
};

class ParticleSystem : public Behaviour {
 public:
  bool emitting = true;       // releases `rate` particles a second while on
  float rate = 10;
  int burst = 0;              // released at once by play()
  bool playOnEnable = false;  // play() each time the object is switched on
  float lifetime = 1;         // seconds
  float lifetimeSpread = 0.25f;  // each life is lifetime * (1 +- this)
  Vec3 velocity{0, 1, 0};     // at release, in the emitter's axes (UI: pixels a second, y up)
  Vec3 velocitySpread{0.3f, 0.3f, 0.3f};  // +- on each of the emitter's axes
  float spawnRadius = 0;      // released anywhere within this distance of the emitter
  float inheritVelocity = 0;  // share of the emitter's own motion the particles keep
  float gravity = 0;          // acceleration down the world's y (UI: down the screen)
  float drag = 0;             // share of their speed particles lose each second
  float startSize = 0.3f, endSize = 1;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  bool additive = false;      // glows: adds its light to what lies behind (sparks, fire)
  std::string sprite = "soft";
  int maxParticles = 64;      // the pool; a full pool releases nothing more until one dies

  void play();   // releases `burst` particles now
  void clear();  // every particle goes
  const Particle* particles() const { return pool_.data(); }
  size_t count() const { return alive_; }
  size_t capacity() const { return pool_.capacity(); }
  // Size and colour of a living particle at its age.
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;
  bool inCanvas() const { return ui_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  static void describe(Describe<ParticleSystem>& d);

 private:
  void reserve();
  void emit(int n, const Vec3& from, const Vec3& to, const Quat& rot, const Vec3& emitterVel);
  float random01();
  std::vector<Particle> pool_;  // the first `alive_` live
  size_t alive_ = 0;
  float owed_ = 0;  // fractions of a particle carried from frame to frame
  Vec3 lastPos_{0};
  bool placed_ = false;
  bool ui_ = false;
  uint32_t rng_ = 0x9e3779b9u;
};

void registerParticleComponents();
