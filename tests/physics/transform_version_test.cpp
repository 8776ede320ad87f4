// A transform's version moves on with every change that may move its world matrix, whoever makes
// it: its own setters, a parent's, re-parenting, a physics body or a tween. What a cache keeps
// against the version is then always the world matrix worked out afresh.
#include <cstring>
#include <functional>

#include "physics_fixture.h"
#include "platform/tween.h"

namespace {
// A world matrix kept while the version stays, as the renderer and the physics keep theirs.
struct KeptWorld {
  const Transform* t;
  uint64_t at = 0;
  Mat4 world{0};
  const Mat4& get() {
    if (at != t->version()) {
      at = t->version();
      world = t->worldMatrix();
    }
    return world;
  }
};

bool sameBits(const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; }
}  // namespace

class TransformVersionTest : public PhysicsTest {
 protected:
  // Top > Mid > Leaf and Mid > Wall (a static box), a second root, and a crate that falls.
  void build() {
    loadObjects(
        {{{"name", "Top"},
          {"children",
           {{{"name", "Mid"},
             {"position", {0, 2, 0}},
             {"children",
              {{{"name", "Leaf"}, {"position", {1, 0, 0}}}, box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1), false)}}}}}},
         {{"name", "Other"}, {"position", {5, 0, 0}}, {"rotation", {0, 30, 0}}},
         box("Crate", Vec3(20, 10, 0), Vec3(1), false, "Untagged", "dynamic")});
    frames(1);
  }
};

TEST_F(TransformVersionTest, EveryWayATransformChangesMovesItsVersion) {
  struct Case {
    const char* what;
    const char* watched;
    std::function<void()> change;
    bool moves;  // whether the watched transform's version must move on
  };
  auto tf = [this](const char* path) -> Transform& { return obj(path)->transform; };
  const Case cases[] = {
      {"its own position", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").setLocalPosition(Vec3(1, 1, 0)); }, true},
      {"its own rotation", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").setLocalEulerAngles(Vec3(0, 45, 0)); }, true},
      {"its own scale", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").setLocalScale(Vec3(2)); }, true},
      {"its world pose", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").setPosition(Vec3(3, 3, 3)); }, true},
      {"a move along its axes", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").translate(Vec3(0, 0, 1)); }, true},
      {"a turn", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").rotate(Vec3(10, 0, 0), true); }, true},
      {"a look at a point", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").lookAt(Vec3(9, 0, 9)); }, true},
      {"its parent moves", "Top/Mid/Leaf", [&] { tf("Top/Mid").setLocalPosition(Vec3(0, 5, 0)); }, true},
      {"the top grows", "Top/Mid/Leaf", [&] { tf("Top").setLocalScale(Vec3(3)); }, true},
      {"a new parent", "Top/Mid/Leaf", [&] { obj("Top/Mid/Leaf")->setParent(obj("Other")); }, true},
      {"no parent", "Top/Mid/Leaf", [&] { obj("Top/Mid/Leaf")->setParent(nullptr); }, true},
      {"a new parent, keeping its pose", "Top/Mid/Leaf", [&] { obj("Top/Mid/Leaf")->setParent(obj("Other"), true); },
       true},
      {"its parent gets a new parent", "Top/Mid/Leaf", [&] { obj("Top/Mid")->setParent(obj("Other")); }, true},
      {"its physics body falls", "Crate", [&] { frames(3); }, true},
      {"a tween scales it", "Other",
       [&] {
         Tween::scale(obj("Other"), Vec3(2), 0.5f);
         frames(3);
       },
       true},
      {"the same pose written again", "Top/Mid/Leaf", [&] { tf("Top/Mid/Leaf").setLocalPosition(Vec3(1, 0, 0)); },
       false},
      {"another root moves", "Top/Mid/Leaf", [&] { tf("Other").setLocalPosition(Vec3(0)); }, false},
      {"a child moves", "Top/Mid", [&] { tf("Top/Mid/Leaf").setLocalPosition(Vec3(7)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build();
    KeptWorld kept{&obj(c.watched)->transform};
    kept.get();
    const uint64_t before = kept.t->version();
    c.change();
    EXPECT_EQ(kept.t->version() != before, c.moves);
    EXPECT_TRUE(sameBits(kept.get(), kept.t->worldMatrix())) << "the kept world matrix is stale";
  }
}

TEST_F(TransformVersionTest, NewObjectsNeverShareAVersionSeenBefore) {
  // A cache keyed by address meets new objects where destroyed ones stood.
  build();
  uint64_t seen = 0;
  for (GameObject* o : World::allObjects()) seen = std::max(seen, o->transform.version());
  World::destroy(obj("Top"));
  frames(1);
  GameObject* made = World::createObject("Made");
  EXPECT_GT(made->transform.version(), seen);
  seen = made->transform.version();
  build();
  for (GameObject* o : World::allObjects())
    if (!o->persistent()) {
      EXPECT_GT(o->transform.version(), seen) << o->path();
    }
}

TEST_F(TransformVersionTest, AStaticColliderFollowsItsParent) {
  // The physics places a collider again only once its version moved.
  build();
  Transform& mid = obj("Top/Mid")->transform;
  for (float x : {30.f, -30.f}) {
    mid.setLocalPosition(Vec3(x, 2, 0));
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Ray{Vec3(x, 2, 0), Vec3(0, 0, 1)}, hit, 50)) << x;
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  }
}
