// 2D: connection points on kinematic tiles meet and part, the point query prefers the tile to
// the cell beneath it, and a tile thrown off the board falls under gravity.
#include "physics_fixture.h"
#include "platform/scene.h"

class Physics2DTest : public PhysicsTest {
 protected:
  // A tile with one connection point on its right edge, as the puzzle tiles carry them.
  static json tile(const std::string& name, Vec2 at, float pointX) {
    json point = {
        {"name", "connection_point_1"},
        {"tag", "connection_point"},
        {"position", {pointX, 0, 0}},
        {"components",
         {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.2, 0.2}}}, {{"type", "ContactProbe"}}}}};
    return {{"name", name},
            {"tag", "Tile"},
            {"position", {at.x, at.y, 0}},
            {"components",
             {{{"type", "Rigidbody2D"}, {"bodyType", 1}},
              {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
              {{"type", "ContactProbe"}}}},
            {"children", {point}}};
  }
  static json cell(const std::string& name, Vec2 at) {
    return {{"name", name},
            {"tag", "BoardCollider"},
            {"position", {at.x, at.y, 1}},
            {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.9, 0.9}}}}}};
  }
};

TEST_F(Physics2DTest, TouchingConnectionPointsEnterAndExitWhenOneSlidesAway) {
  // The left tile's point sits on its right edge, the right tile's on its left edge: they meet.
  loadObjects({tile("A", Vec2(0, 0), 0.5f), tile("B", Vec2(1, 0), -0.5f)});
  frames(2);
  auto* pa = comp<ContactProbe>("A/connection_point_1");
  auto* pb = comp<ContactProbe>("B/connection_point_1");
  EXPECT_EQ(pa->count("enter2d connection_point_1"), 1);
  EXPECT_EQ(pb->count("enter2d connection_point_1"), 1);
  // Slide B one cell up, by its transform as the controller moves tiles.
  GameObject* b = obj("B");
  for (int f = 0; f < 10; ++f) {
    b->transform.setLocalPosition(b->transform.localPosition() + Vec3(0, 0.1f, 0));
    frames(1);
  }
  EXPECT_EQ(pa->count("exit2d connection_point_1"), 1);
  EXPECT_EQ(pb->count("exit2d connection_point_1"), 1);
  // Back again: enter once more; nothing repeats while they rest together.
  Vec3 back = b->transform.localPosition();
  back.y = 0;
  b->transform.setLocalPosition(back);
  frames(5);
  EXPECT_EQ(pa->count("enter2d connection_point_1"), 2);
}

TEST_F(Physics2DTest, PointQueryReturnsTheTileOverItsCellAndTheCellWhereNoTileIs) {
  loadObjects({cell("boardRect", Vec2(0, 0)), cell("boardRect2", Vec2(1, 0)), tile("Tile1", Vec2(0, 0), 0.45f)});
  frames(1);
  Collider2D* hit = Physics2D::overlapPoint(Vec2(0.1f, 0.1f));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->name, "Tile1");
  // On the tile's connection point: the point (a child of the tile) is on top, same z.
  hit = Physics2D::overlapPoint(Vec2(0.45f, 0));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->parent()->name, "Tile1");
  hit = Physics2D::overlapPoint(Vec2(1.1f, -0.2f));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->name, "boardRect2");
  EXPECT_EQ(Physics2D::overlapPoint(Vec2(5, 5)), nullptr);
  // A tile moved by its transform is found at its new place straight away.
  obj("Tile1")->transform.setLocalPosition(Vec3(1, 0, 0));
  hit = Physics2D::overlapPoint(Vec2(1.1f, -0.2f));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->name, "Tile1");
  EXPECT_EQ(Physics2D::overlapPoint(Vec2(0.1f, 0.1f))->gameObject()->name, "boardRect");
}

TEST_F(Physics2DTest, ThrownTileFallsAsATriggerAndLosesItsBodyWhenRemoved) {
  loadObjects({cell("boardRect", Vec2(0, 0)), tile("Tile1", Vec2(2, 0), 0.45f)});
  frames(1);
  auto* rb = comp<Rigidbody2D>("Tile1");
  comp<BoxCollider2D>("Tile1")->isTrigger = true;
  rb->bodyType = RigidbodyType2D::Dynamic;
  rb->constraints = RigidbodyConstraints2D::None;
  rb->AddForce(Vec2(-4, 6), ForceMode2D::Impulse);
  rb->AddTorque(360, ForceMode2D::Impulse);
  frames(1);
  EXPECT_LT(obj("Tile1")->transform.position().x, 2);
  EXPECT_GT(rb->velocity().y, 4);
  seconds(3);
  GameObject* t = obj("Tile1");
  EXPECT_LT(t->transform.position().y, -20);
  EXPECT_FLOAT_EQ(t->transform.position().z, 0);
  EXPECT_NE(t->transform.eulerAngles().z, 0);
  World::destroy(rb);
  frames(1);
  float y = t->transform.position().y;
  frames(30);
  EXPECT_FLOAT_EQ(t->transform.position().y, y) << "without its body the tile stays where it is";
}

TEST_F(Physics2DTest, TapReachesTheTopmostObject) {
  loadObjects({cell("boardRect", Vec2(0, 0)), tile("Tile1", Vec2(0, 0), 0.45f)});
  frames(1);
  EXPECT_TRUE(Physics2D::tap(Vec2(0, 0)));
  EXPECT_EQ(comp<ContactProbe>("Tile1")->count("tap"), 1);
  EXPECT_FALSE(Physics2D::tap(Vec2(9, 9)));
}

TEST_F(Physics2DTest, DynamicTileLandingOnAFloorReportsOneCollision) {
  json floor = {{"name", "Floor"},
                {"position", {0, -3, 0}},
                {"components", {{{"type", "BoxCollider2D"}, {"size", {10, 1}}}, {{"type", "ContactProbe"}}}}};
  json tileEntry = tile("Tile1", Vec2(0, 0), 0.45f);
  tileEntry["components"][0]["bodyType"] = 0;
  loadObjects({floor, tileEntry});
  seconds(2);
  EXPECT_EQ(comp<ContactProbe>("Floor")->log, (std::vector<std::string>{"collide2d Tile1"}));
  EXPECT_EQ(comp<ContactProbe>("Tile1")->count("collide2d Floor"), 1);
  EXPECT_NEAR(obj("Tile1")->transform.position().y, -2, 0.05);
}

TEST_F(Physics2DTest, ColliderMadeAtRunTimeTakesItsSizeAndTriggerFlagAndCanBeSwitchedOff) {
  loadObjects({tile("Tile1", Vec2(0, 0), 0.45f)});
  // As the board makes its cells: a new object, a collider added, then sized and made a trigger.
  GameObject* cell = World::createObject("boardRect");
  cell->transform.setLocalPosition(Vec3(0, 0, 1));
  auto* box = cell->addComponent<BoxCollider2D>();
  box->size = Vec2(0.9f, 0.9f);
  box->isTrigger = true;
  cell->addComponent<ContactProbe>();
  frames(2);
  auto* probe = cell->getComponent<ContactProbe>();
  EXPECT_EQ(probe->count("enter2d Tile1"), 1);
  EXPECT_EQ(Physics2D::overlapPointAll(Vec2(0.44f, 0.44f)).size(), 2u) << "the tile and the cell, 0.9 wide";
  EXPECT_EQ(Physics2D::overlapPointAll(Vec2(0.47f, 0.47f)).size(), 1u) << "past the cell's edge only the tile";
  box->setEnabled(false);
  EXPECT_EQ(probe->count("exit2d Tile1"), 1);
  EXPECT_EQ(Physics2D::overlapPoint(Vec2(0.1f, 0.1f))->gameObject()->name, "Tile1");
  frames(5);
  EXPECT_EQ(probe->count("enter2d Tile1"), 1) << "a collider switched off meets nothing";
}
