// Tile behaviour: pop-in, quarter turns, connectivity and the collapse after the goal.
#include "puzzle/Tile.h"

#include <random>

#include "platform/physics/physics2d.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "puzzle/GameManagerBall.h"

// Drives a tile's look and motion frame by frame. Awake hides and shrinks ordinary tiles and draws
// a random delay; Update waits for it, grows the tile to full size, and also carries out turns
// begun by BeginRotation. Once the game manager reports the goal, Update drops the tiles that are
// not connected. Start and goal tiles take no part in the pop-in or the fall.
float Tile::movSpeed = 15;

namespace {
// One generator for all tiles, seeded on first use, so that tiles waking together draw different
// delays.
std::mt19937& rng() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}
float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng()); }
}  // namespace

Vec3 Tile::getConnectionPoint1Pos() const {
  return connectionPoint1 ? connectionPoint1->transform.position() : transform().position();
}

// With two points both must be joined, with one only the first; a tile without points is never
// connected. The result is stored because Update reads the field, not this method, when it picks
// the tiles to drop.
bool Tile::IsConnected() {
  connected = connectionPoint2 ? (p1Connected && p2Connected) : (connectionPoint1 && p1Connected);
  return connected;
}

// Counts down to 90 degrees below the current angle, so it should start from a tile at rest; a
// call in mid-turn would take the halfway angle as its base.
void Tile::BeginRotation() {
  rotation = transform().localEulerAngles().z;
  targetZ = rotation - 90;
  rotating = true;
}

void Tile::ScaleAnim() {
  const Vec3& s = transform().localScale();
  // Grows by 3 a second, so 0.1 to 1 takes about 0.3 seconds. The last step may overshoot, and the
  // next frame sets exactly 1.
  if (s.x < 1) {
    transform().setLocalScale(s + Vec3(3 * Time::deltaTime));
  } else {
    transform().setLocalScale(Vec3(1));
    scaleAnim = false;
  }
}

// The tile's own sprite takes the colour; the pictures painted on it (track, marks, stars) are
// hidden while the tile itself is.
void Tile::setLook(const Color& c) {
  if (auto* sr = gameObject()->getComponent<SpriteRenderer>()) sr->color = c;
  bool show = c.a > 0;
  // Only a change between hidden and shown has to visit the child sprites.
  if (show == !hidden_) return;
  hidden_ = !show;
  for (auto* r : gameObject()->getComponentsInChildren<SpriteRenderer>(true))
    if (r->gameObject() != gameObject()) r->setEnabled(show);
}

void Tile::Awake() {
  rb = gameObject()->getComponent<Rigidbody2D>();
  if (!isStartTile && !isGoalTile) {
    setLook(Color(0, 0, 0, 0));
    randomTime = uniform(0.2f, 0.6f);
    transform().setLocalScale(Vec3(0.1f));
  }
  // The missing second point on start and goal tiles is what makes IsConnected ask for one joint
  // only.
  if (!isSolid) {
    connectionPoint1 = gameObject()->findChild("connection_point_1");
    if (!isStartTile && !isGoalTile) connectionPoint2 = gameObject()->findChild("connection_point_2");
  }
}

void Tile::Update() {
  const Vec3& scale = transform().localScale();
  // Small and not yet growing means still waiting; at full size this no longer holds, so the
  // pop-in runs once.
  if (!scaleAnim && scale.x < 1) {
    timer += Time::deltaTime;
    if (timer > randomTime && scale.x < 1 && !scaleAnim) {
      scaleAnim = true;
      setLook(Color(1, 1, 1, 1));
    }
  }
  if (!isStartTile && !isGoalTile && scaleAnim) ScaleAnim();

  GameManagerBall* gm = GameManagerBall::instance;
  if (gm && gm->goalAchieved && rb) {
    if (auto* box = gameObject()->getComponent<BoxCollider2D>()) box->isTrigger = true;
    // The body stops being kinematic below, so the push and the raised drawing order are applied
    // only once.
    if (!connected && rb->isKinematic() && !isStartTile && !isGoalTile) {
      for (auto* r : gameObject()->getComponentsInChildren<SpriteRenderer>(true)) r->sortingOrder += 20;
      rb->setIsKinematic(false);
      rb->constraints = RigidbodyConstraints2D::None;
      float r1 = uniform(2, 6), r2 = uniform(4, 8);
      // Throws the tile upward and towards the middle: one right of x = 0 is pushed left, and the
      // others right.
      rb->AddForce(Vec2(transform().position().x > 0 ? -r1 : r1, r2), ForceMode2D::Impulse);
      rb->AddTorque(360, ForceMode2D::Impulse);
    }
    Vec3 p = transform().position();
    // Far below, the tile is parked and loses its body; the null rb then skips this whole block in
    // later frames.
    if (p.y < -20) {
      transform().setPosition(Vec3(p.x, -20, p.z));
      World::destroy(rb);
      rb = nullptr;
    }
  }

  if (rotating) {
    float next = rotation - Time::deltaTime * rotationSpeed;
    Vec3 e = transform().localEulerAngles();
    // At 900 degrees a second a quarter turn lasts 0.1 seconds. The final frame sets targetZ
    // itself, so overshoot does not add up over many turns.
    if (next > targetZ) {
      rotation = next;
      transform().setLocalEulerAngles(Vec3(e.x, e.y, next));
    } else {
      transform().setLocalEulerAngles(Vec3(e.x, e.y, targetZ));
      rotating = false;
    }
  }
}

void Tile::describe(Describe<Tile>& d) {
  d.field("type", &Tile::type)
      .field("isStartTile", &Tile::isStartTile, false)
      .field("isGoalTile", &Tile::isGoalTile, false)
      .field("isFixed", &Tile::isFixed, false)
      .field("isSolid", &Tile::isSolid, false)
      .field("isRotatable", &Tile::isRotatable, false)
      .field("p1Connected", &Tile::p1Connected, false)
      .field("p2Connected", &Tile::p2Connected, false)
      .field("row", &Tile::row, 0)
      .field("column", &Tile::column, 0)
      .field("rotating", &Tile::rotating, false)
      .field("connectionPoint1", &Tile::connectionPoint1)
      .field("connectionPoint2", &Tile::connectionPoint2)
      .field("connected", &Tile::connected, false)
      .field("rotationSpeed", &Tile::rotationSpeed, 900.f)
      .field("scaleAnim", &Tile::scaleAnim, false)
      .field("randomTime", &Tile::randomTime, 0.f)
      .field("timer", &Tile::timer, 0.f)
      .field("rb", &Tile::rb)
      .field("rotation", &Tile::rotation, 0.f)
      .field("targetZ", &Tile::targetZ, 0.f)
      .op("BeginRotation", &Tile::BeginRotation);
}
