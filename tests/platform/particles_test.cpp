// Particle emitters, simulated without drawing: release rate and lifetime, the fixed pool,
// bursts, gravity and spread, size and colour over life, trails of a moving emitter, and the
// pause at time scale 0; the same frames give the same particles in every run.
#include "platform/particles.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"
#include "support/game_fixture.h"

namespace {
class ParticlesTest : public GameTest {
 protected:
  void SetUp() override {
    startGame("ModeSelection");
    obj = World::createObject("Emitter");
    ps = obj->addComponent<ParticleSystem>();
    ps->lifetimeSpread = 0;
    ps->velocitySpread = Vec3(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::frame(dt);
  }
  const float dt = 1.f / 60.f;
  GameObject* obj = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticlesTest, SteadyEmissionHoldsRateTimesLifetimeAndAFullPoolNeverGrows) {
  struct Case {
    float rate, lifetime;
    int max;
    size_t expectLo, expectHi;
  };
  for (Case c : {Case{60, 0.5f, 200, 28, 32}, Case{10, 2.f, 200, 18, 21}, Case{1000, 2.f, 16, 16, 16}}) {
    ps->clear();
    ps->rate = c.rate;
    ps->lifetime = c.lifetime;
    ps->maxParticles = c.max;
    frames(int(c.lifetime * 60) * 2);
    size_t cap = ps->capacity();
    frames(30);
    EXPECT_GE(ps->count(), c.expectLo) << "rate " << c.rate;
    EXPECT_LE(ps->count(), c.expectHi) << "rate " << c.rate;
    EXPECT_EQ(ps->capacity(), cap) << "the pool keeps its storage";
    EXPECT_LE(ps->count(), size_t(c.max));
  }
  ps->emitting = false;
  frames(130);
  EXPECT_EQ(ps->count(), 0u) << "every particle dies at the end of its life";
}

TEST_F(ParticlesTest, BurstReleasesAtOnceAndPlaysEachTimeTheObjectIsSwitchedOn) {
  ps->emitting = false;
  ps->burst = 12;
  ps->play();
  EXPECT_EQ(ps->count(), 12u);
  ps->clear();
  ps->playOnEnable = true;
  obj->setActive(false);
  obj->setActive(true);
  EXPECT_EQ(ps->count(), 12u);
}

TEST_F(ParticlesTest, GravityPullsDownAndSpreadStaysWithinItsBounds) {
  ps->emitting = false;
  ps->burst = 40;
  ps->lifetime = 5;
  ps->velocity = Vec3(0, 2, 0);
  ps->velocitySpread = Vec3(1, 0, 1);
  ps->gravity = 10;
  ps->play();
  frames(60);  // one second: y = 2 t - 5 t^2 = -3
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < ps->count(); ++i) {
    const Particle& p = ps->particles()[i];
    EXPECT_NEAR(p.pos.y, -3.f, 0.15f);
    EXPECT_LE(std::fabs(p.pos.x), 1.01f);
    minX = std::min(minX, p.pos.x);
    maxX = std::max(maxX, p.pos.x);
  }
  EXPECT_GT(maxX - minX, 0.8f) << "the spread scatters the particles";
}

TEST_F(ParticlesTest, SizeAndColourChangeOverLife) {
  ps->emitting = false;
  ps->burst = 1;
  ps->lifetime = 1;
  ps->startSize = 1;
  ps->endSize = 3;
  ps->startColor = Color(1, 0.5f, 0, 1);
  ps->endColor = Color(0.2f, 0.2f, 0.2f, 0);
  ps->play();
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(ps->sizeOf(p), 1.f, 0.16f);
  EXPECT_NEAR(ps->colorOf(p).a, 1.f, 1e-4f);
  frames(45);
  ASSERT_EQ(ps->count(), 1u);
  EXPECT_NEAR(ps->sizeOf(ps->particles()[0]), 2.5f, 0.4f);
  EXPECT_NEAR(ps->colorOf(ps->particles()[0]).a, 0.25f, 0.03f);
}

TEST_F(ParticlesTest, AMovingEmitterLeavesATrailAndTimeScaleZeroHoldsEverything) {
  ps->rate = 600;  // ten a frame
  ps->velocity = Vec3(0);
  ps->lifetime = 5;
  frames(1);
  ps->clear();
  obj->transform.setLocalPosition(Vec3(0, 0, 10));
  frames(1);
  ASSERT_EQ(ps->count(), 10u);
  float lo = 1e9f, hi = -1e9f;
  for (size_t i = 0; i < ps->count(); ++i) {
    lo = std::min(lo, ps->particles()[i].pos.z);
    hi = std::max(hi, ps->particles()[i].pos.z);
  }
  EXPECT_LT(lo, 2.f);
  EXPECT_GT(hi, 8.f) << "released along the way the emitter went, not in one clump";

  ps->velocity = Vec3(1, 0, 0);
  frames(3);
  std::vector<Vec3> before;
  for (size_t i = 0; i < ps->count(); ++i) before.push_back(ps->particles()[i].pos);
  Time::timeScale = 0;
  frames(20);
  Time::timeScale = 1;
  ASSERT_EQ(ps->count(), before.size()) << "no particle is born or dies while paused";
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->particles()[i].pos, before[i]);
}
// Every particle of every emitter in the scene, by the emitter's path.
std::string particleState() {
  std::ostringstream out;
  for (ParticleSystem* p : World::findObjectsOfType<ParticleSystem>(true)) {
    out << p->gameObject()->path() << " " << p->count() << ":";
    for (size_t i = 0; i < p->count(); ++i) {
      const Particle& q = p->particles()[i];
      out << " " << q.pos.x << "," << q.pos.y << "," << q.pos.z << "," << q.life << "," << q.spin;
    }
    out << "\n";
  }
  return out.str();
}

class ParticleRunsTest : public GameTest {};

// Smoke is a function of the frames simulated: a second run of the same level, started on a
// heap laid out differently (as another process of the game would be), shows the same
// particles, so screenshots with smoke can be compared between runs.
TEST_F(ParticleRunsTest, TwoRunsOfALevelShowTheSameSmoke) {
  auto run = [this] {
    startGame("Level3");
    ok("key W down");
    ok("frames 150");
    std::string state = particleState();
    App::shutdown();
    return state;
  };
  std::string first = run();
  ASSERT_NE(first.find("ExhaustSmoke "), std::string::npos) << first;
  std::vector<std::unique_ptr<char[]>> elsewhere;
  for (size_t n = 0; n < 300; ++n) elsewhere.emplace_back(new char[16 + n * 24]);
  std::string second = run();
  EXPECT_EQ(first, second);
}
}  // namespace
