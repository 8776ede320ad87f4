// The Bullet world: keeps collision objects in step with their transforms, moves the rail
// consists, simulates free bodies, and turns overlaps into enter, stay and exit callbacks.
#include "platform/physics/world3d.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rail.h"
#include "platform/render.h"
#include "platform/time.h"

namespace {
// Runs one Bullet world in step with the scene's transforms. Each fixed step moves the rail
// consists, feeds gathered forces to the free bodies, syncs the remaining colliders, lets the
// actions prepare, steps Bullet, copies the poses back and turns contacts into callbacks. Changes
// of membership mostly just set attachDirty_; refreshAttachments later decides whether a collider
// joins a free body's compound shape or stands as a collision object of its own. Actions hold on
// to Bullet bodies, so they are detached before a body is destroyed.
World3D* gWorld = nullptr;

// Bullet pairs two objects only when each one's mask contains the other's group, so a pair has to
// be allowed on both sides. Static objects leave out static and trigger groups, as neither side
// moves.
constexpr int kMaskStatic = kGroupKinematic | kGroupDynamic | kGroupQuery;
constexpr int kMaskTrigger = kGroupKinematic | kGroupDynamic | kGroupQuery;
// Rail leaves out the kinematic group and the kinematic mask leaves out rail, so moving consists
// make no pairs with the track beneath them, while free bodies still rest on it.
constexpr int kMaskRail = kGroupDynamic | kGroupQuery;
constexpr int kMaskKinematic = kGroupStatic | kGroupTrigger | kGroupKinematic | kGroupDynamic | kGroupQuery;
constexpr int kMaskDynamic = kGroupStatic | kGroupTrigger | kGroupRail | kGroupKinematic | kGroupDynamic | kGroupQuery;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 gv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The surface of a terrain mesh, in its object's space: the grid the renderer draws, two
// triangles a cell split along the same diagonal, so that what stands on the hills stands where
// they are drawn.
void terrainTriangles(const MeshRenderer& m, std::vector<Vec3>& verts, std::vector<uint32_t>& idx) {
  const int n = std::clamp(m.segments, 1, 512);
  // A grid of n cells has n + 1 points a side. With fewer heights than that the whole terrain is
  // taken as flat at 0 instead of reading past the end.
  const size_t need = size_t(n + 1) * size_t(n + 1);
  const float dx = m.size.x / float(n), dz = m.size.z / float(n);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float y = m.heights.size() >= need ? m.heights[size_t(j) * size_t(n + 1) + size_t(i)] : 0.f;
      verts.emplace_back(-m.size.x * 0.5f + float(i) * dx, y, -m.size.z * 0.5f + float(j) * dz);
    }
  // Vertices were added row by row, so with n = 2 the point (1, 1) is index 1 * 3 + 1 = 4.
  auto at = [n](int i, int j) { return uint32_t(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      idx.insert(idx.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
}

// Pose of the shape: the object's world position and rotation, shifted by the scaled centre.
btTransform shapePose(const Collider* c, const Mat4& world) {
  Vec3 pos(world[3]);
  Quat rot = c->transform().rotation();
  // The centre is scaled before it is turned: centre (0, 1, 0) at scale 2, turned 90 degrees about
  // z, shifts the shape by (-2, 0, 0). A Bullet transform carries no scale, so buildShape puts the
  // scale into the shape itself.
  Vec3 off = rot * (c->center * c->transform().lossyScale());
  btTransform t;
  t.setOrigin(bt(pos + off));
  t.setRotation(btQuaternion(rot.x, rot.y, rot.z, rot.w));
  return t;
}

// The identity under which contacts are counted: the consist if there is one, else the rigid body,
// else the collider alone. Colliders that share a key act as one body, so their contacts with
// another body make one pair.
const void* bodyKey(const Collider* c, const ColliderBody& cb) {
  if (cb.consist) return cb.consist;
  if (cb.rb) return cb.rb;
  return c;
}

bool sameMatrix(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

int64_t cellOf(const Vec3& p) {
  // Cells are 4 units wide and keep 21 bits an axis: 5 falls in cell 1, and -1 in cell -1, stored
  // as 0x1fffff. Very distant cells can share a key, which does no harm because piecesNear checks
  // the real distance.
  auto q = [](float v) { return int64_t(std::floor(v / 4.f)) & 0x1fffff; };
  return (q(p.x) << 42) | (q(p.y) << 21) | q(p.z);
}
}  // namespace

World3D* World3D::current() { return gWorld; }

World3D::World3D() {
  // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (4.4 MB,
  // all touched when their free lists are laid out); the game's scenes keep far fewer pairs in
  // contact, and a pool that runs out makes the rest on the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(bt(Physics::gravity));
  // Bullet then refreshes the bounds of active objects only, so an object moved by hand needs its
  // own bounds update, as placeObject does.
  world_->setForceUpdateAllAabbs(false);
  gWorld = this;
}

World3D::~World3D() {
  // Components may outlive the world (tests remove systems first): detach them cleanly.
  for (PhysicsAction* a : actions_) a->detach(*world_);
  actions_.clear();
  for (Collider* c : colliders_) {
    if (c->body_ && c->body_->object) world_->removeCollisionObject(c->body_->object.get());
    c->body_.reset();
  }
  for (Rigidbody* rb : bodies_) {
    if (rb->dyn_ && rb->dyn_->inWorld) world_->removeRigidBody(rb->dyn_->body.get());
    rb->dyn_.reset();
    // With the flag cleared, a later remove() from a component that outlives the world returns at
    // once.
    rb->registered_ = false;
  }
  for (RailConsist* c : consists_) c->route_.clear();
  gWorld = nullptr;
}

// ---- membership ----

void World3D::add(Collider* c) {
  if (!c->body_) c->body_ = std::make_unique<ColliderBody>();
  if (c->body_->registered) return;
  c->body_->registered = true;
  // A new serial for each registration lets dispatch tell this one from an earlier one that a
  // queued event may still name.
  c->serial_ = nextSerial_++;
  colliders_.push_back(c);
  attachDirty_ = true;
  if (c->gameObject()->getComponent<RailPiece>()) pieceIndexDirty_ = true;
}

void World3D::remove(Collider* c) {
  if (!c->body_ || !c->body_->registered) return;
  ColliderBody& cb = *c->body_;
  cb.registered = false;
  if (cb.object) world_->removeCollisionObject(cb.object.get());
  cb.object.reset();
  cb.shape.reset();
  cb.key.clear();
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  if (cb.rb && cb.rb->dyn_) cb.rb->dyn_->colliders.clear();
  attachDirty_ = true;
  // The other side hears that the contact ended while this collider still exists.
  std::vector<PairState> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a == c || it->second.b == c) {
      // Only trigger pairs have an exit callback; solid pairs are dropped silently.
      if (it->first.trigger) ended.push_back(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // Sorted by serial so the order doesn't hang on addresses: a pair with serials (7, 3) counts as
  // (3, 7) and goes before (4, 5).
  std::sort(ended.begin(), ended.end(),
            [](const PairState& x, const PairState& y) { return std::minmax(x.sa, x.sb) < std::minmax(y.sa, y.sb); });
  // Dispatch waits until pairs_ has been fully walked, since a callback may remove another
  // collider and change the map. While a scene unloads nobody is told.
  if (!unloading_)
    for (auto& st : ended) dispatch(st, 2);
}

void World3D::add(Rigidbody* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  bodies_.push_back(rb);
  attachDirty_ = true;
}

void World3D::remove(Rigidbody* rb) {
  if (!rb->registered_) return;
  rb->registered_ = false;
  // Constraints and vehicles point at the Bullet body, so they must let go before it leaves the
  // world and is freed.
  if (rb->dyn_) releaseActions();
  if (rb->dyn_ && rb->dyn_->inWorld) world_->removeRigidBody(rb->dyn_->body.get());
  rb->dyn_.reset();
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  for (Collider* c : colliders_)
    if (c->body_->rb == rb) {
      c->body_->rb = nullptr;
      c->body_->key.clear();  // rebuilt as a collision object of its own
    }
  attachDirty_ = true;
}

void World3D::add(RailConsist* c) {
  if (std::find(consists_.begin(), consists_.end(), c) == consists_.end()) consists_.push_back(c);
  attachDirty_ = true;
}

void World3D::remove(RailConsist* c) {
  consists_.erase(std::remove(consists_.begin(), consists_.end(), c), consists_.end());
  // The pointers are cleared at once rather than at the next refresh, so no collider or body keeps
  // one to a consist that may be about to go.
  for (Collider* col : colliders_)
    if (col->body_->consist == c) col->body_->consist = nullptr;
  for (Rigidbody* rb : bodies_)
    if (rb->consist_ == c) rb->consist_ = nullptr;
  attachDirty_ = true;
}

void World3D::add(RailPiece* p) {
  if (std::find(pieces_.begin(), pieces_.end(), p) == pieces_.end()) pieces_.push_back(p);
  pieceIndexDirty_ = true;
}

void World3D::remove(RailPiece* p) {
  pieces_.erase(std::remove(pieces_.begin(), pieces_.end(), p), pieces_.end());
  pieceIndexDirty_ = true;
}

void World3D::add(PhysicsAction* a) {
  if (std::find(actions_.begin(), actions_.end(), a) == actions_.end()) actions_.push_back(a);
}

void World3D::remove(PhysicsAction* a) {
  auto it = std::find(actions_.begin(), actions_.end(), a);
  // An action that isn't listed is not detached either, so calling this twice is harmless.
  if (it == actions_.end()) return;
  actions_.erase(it);
  a->detach(*world_);
}

// Vehicles and joints let go of their bodies before one is destroyed; they attach again at the
// next step to whatever bodies then exist.
void World3D::releaseActions() {
  for (PhysicsAction* a : actions_) a->detach(*world_);
}

// Gives null for a body that Bullet doesn't simulate, such as a kinematic one or one carried by a
// consist, as these have no dynamic part. The serial changes with each rebuild, so a caller that
// stores it can tell that its joint refers to an older body even if the address is the same.
btRigidBody* World3D::bulletBody(Rigidbody* rb, uint64_t* serial) {
  if (!rb || !rb->dyn_ || !rb->dyn_->body || !rb->dyn_->inWorld) return nullptr;
  if (serial) *serial = rb->dyn_->serial;
  return rb->dyn_->body.get();
}

// ---- rail piece lookup ----

void World3D::forgetPiece(RailPiece* p) {
  remove(p);
  for (RailConsist* k : consists_) k->forget(p);
}

void World3D::rebuildPieceIndex() {
  pieceIndex_.clear();
  for (RailPiece* p : pieces_) {
    // The ends are read just below, so the point list must not be empty.
    if (p->world_.empty()) p->rebuild();
    // Only the two ends are filed. A piece whose ends share a cell is listed there twice, which
    // piecesNear filters out.
    for (const Vec3& e : {p->world_.front(), p->world_.back()}) pieceIndex_[cellOf(e)].push_back(p);
  }
  pieceIndexDirty_ = false;
}

// Finds pieces with an end within `tol` of the point; a piece that merely passes by is not found.
// The 27 cells searched reach at least 4 units in each direction, so `tol` should not exceed 4.
std::vector<RailPiece*> World3D::piecesNear(const Vec3& p, float tol) const {
  if (pieceIndexDirty_) const_cast<World3D*>(this)->rebuildPieceIndex();
  std::vector<RailPiece*> out;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        auto it = pieceIndex_.find(cellOf(p + Vec3(dx, dy, dz) * 4.f));
        if (it == pieceIndex_.end()) continue;
        for (RailPiece* r : it->second) {
          if (std::find(out.begin(), out.end(), r) != out.end()) continue;
          if (glm::distance(r->world_.front(), p) <= tol || glm::distance(r->world_.back(), p) <= tol) out.push_back(r);
        }
      }
  return out;
}

RailPiece* World3D::nearestPiece(const Vec3& p, float maxDist, float* s) const {
  RailPiece* best = nullptr;
  float bestD = maxDist;
  for (RailPiece* r : pieces_) {
    if (!r->isOn() || r->totalLength() < 1e-3f) continue;
    float d = 0;
    float at = r->nearest(p, &d);
    // Starting from maxDist, a piece at exactly that distance still counts, and on a tie the later
    // piece wins. `s` is written only when a piece is found.
    if (d <= bestD) {
      bestD = d;
      best = r;
      if (s) *s = at;
    }
  }
  return best;
}

// ---- shapes ----

void World3D::buildShape(Collider* c, ColliderBody& cb) {
  // The shape goes first because a mesh shape points into the array freed after it. Callers take
  // the collider's own object out of the world before they come here.
  cb.shape.reset();
  cb.meshArray.reset();
  Vec3 scale = glm::abs(c->transform().lossyScale());
  if (auto* b = dynamic_cast<BoxCollider*>(c)) {
    // The floor keeps flat boxes solid: a size of 2 x 0 x 2 gives half extents 1, 0.001 and 1.
    Vec3 h = glm::max(b->size * scale * 0.5f, Vec3(1e-3f));
    cb.shape = std::make_unique<btBoxShape>(bt(h));
  } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
    // A Bullet sphere can't be stretched, so an uneven scale uses its largest axis.
    cb.shape = std::make_unique<btSphereShape>(std::max(1e-3f, s->radius * std::max({scale.x, scale.y, scale.z})));
  } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
    auto key = k->shapeKey();
    float r = std::max(1e-3f, key[1]);
    // The key holds the full height, while Bullet wants the part between the caps: height 2 and
    // radius 0.5 leave 1. A height below the diameter leaves 0, which is a sphere.
    float cyl = std::max(0.f, key[2] - 2 * r);
    int axis = int(key[3]);
    if (axis == 0)
      cb.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (axis == 2)
      cb.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    else
      cb.shape = std::make_unique<btCapsuleShape>(r, cyl);
  } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
    std::vector<Vec3> verts = m->vertices();
    std::vector<uint32_t> idx = m->indices();
    // A mesh collider without vertices of its own tries the terrain, then the rail piece, and ends
    // as a box if neither gives a usable triangle.
    if (verts.empty())
      if (auto* ground = c->gameObject()->getComponent<MeshRenderer>(); ground && ground->mesh == "terrain")
        terrainTriangles(*ground, verts, idx);
    if (verts.empty())
      if (auto* piece = c->gameObject()->getComponent<RailPiece>()) {
        // The guiding collider of a rail piece is its track bed: a flat strip along the piece.
        Mat4 inv = glm::inverse(c->transform().worldMatrix());
        if (piece->world_.empty()) piece->rebuild();
        const auto& pts = piece->world_;
        float half = piece->gauge * 0.5f + 0.15f;
        for (size_t i = 0; i < pts.size(); ++i) {
          Vec3 t = piece->tangentAt(piece->cumulative_[i]);
          Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), t)) * half;
          // The piece's points are in world space. They are brought back to local space because
          // the scale is applied again below and the pose when the shape is placed.
          verts.push_back(Vec3(inv * Vec4(pts[i] - side, 1)));
          verts.push_back(Vec3(inv * Vec4(pts[i] + side, 1)));
          if (i + 1 < pts.size()) {
            // Each point adds two vertices, so point i owns 2i and 2i + 1. For i = 1 the strip
            // gets the triangles 2, 3, 4 and 3, 5, 4.
            uint32_t b = uint32_t(2 * i);
            idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
          }
        }
      }
    Vec3 sc = c->transform().lossyScale();
    bool anyTriangle = false;
    for (size_t t = 0; t + 2 < idx.size() && !anyTriangle; t += 3)
      anyTriangle = idx[t] < verts.size() && idx[t + 1] < verts.size() && idx[t + 2] < verts.size();
    if (verts.size() >= 3 && anyTriangle) {
      if (m->convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which are then worked out once for all points instead
        // of after each.
        for (auto& v : verts) hull->addPoint(bt(v * sc), false);
        hull->recalcLocalAabb();
        cb.shape = std::move(hull);
      } else {
        cb.meshVerts.clear();
        cb.meshIdx.clear();
        for (auto& v : verts) cb.meshVerts.insert(cb.meshVerts.end(), {v.x * sc.x, v.y * sc.y, v.z * sc.z});
        // Triangles that name missing vertices are dropped rather than read past the end.
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
          if (idx[t] < verts.size() && idx[t + 1] < verts.size() && idx[t + 2] < verts.size())
            cb.meshIdx.insert(cb.meshIdx.end(), {int(idx[t]), int(idx[t + 1]), int(idx[t + 2])});
        // Bullet keeps pointers to these buffers and copies nothing, so meshVerts and meshIdx must
        // stay untouched for as long as the shape lives.
        cb.meshArray = std::make_unique<btTriangleIndexVertexArray>(int(cb.meshIdx.size() / 3), cb.meshIdx.data(),
                                                                    int(3 * sizeof(int)), int(verts.size()),
                                                                    cb.meshVerts.data(), int(3 * sizeof(float)));
        cb.shape = std::make_unique<btBvhTriangleMeshShape>(cb.meshArray.get(), true);
      }
    } else {
      cb.shape = std::make_unique<btBoxShape>(bt(glm::max(m->size * glm::abs(sc) * 0.5f, Vec3(1e-3f))));
    }
  }
  // syncColliders compares this key with a fresh one to see whether the shape is out of date.
  cb.key = c->shapeKey();
}

void World3D::placeObject(Collider* c, ColliderBody& cb, const Mat4& world) {
  cb.object->setWorldTransform(shapePose(c, world));
  world_->updateSingleAabb(cb.object.get());
  cb.lastWorld = world;
}

// Works out afresh who carries each collider, then gives every free body its Bullet body and takes
// it from those that are no longer free. It runs when attachDirty_ is set, so a burst of adds and
// removes costs one pass.
void World3D::refreshAttachments() {
  for (RailConsist* k : consists_) k->collect();
  for (Rigidbody* rb : bodies_) rb->consist_ = rb->gameObject()->getComponentInParent<RailConsist>();
  for (Collider* c : colliders_) {
    ColliderBody& cb = *c->body_;
    Rigidbody* rb = c->gameObject()->getComponentInParent<Rigidbody>();
    // A rigid body that isn't registered doesn't carry its colliders; they stand on their own.
    if (rb && !rb->registered_) rb = nullptr;
    RailConsist* k = c->gameObject()->getComponentInParent<RailConsist>();
    if (k && std::find(consists_.begin(), consists_.end(), k) == consists_.end()) k = nullptr;
    // A change of carrier can change the group, the mask and the kinematic flag, and the empty key
    // makes syncColliders build the object again.
    if (rb != cb.rb || k != cb.consist) cb.key.clear();
    cb.rb = rb;
    cb.consist = k;
  }
  for (Rigidbody* rb : bodies_) {
    bool free = !rb->consist_ && !rb->isKinematic;
    if (!free) {
      if (rb->dyn_) releaseActions();
      if (rb->dyn_ && rb->dyn_->inWorld) world_->removeRigidBody(rb->dyn_->body.get());
      if (rb->dyn_) rb->dyn_.reset();
      continue;
    }
    std::vector<Collider*> mine;
    for (Collider* c : colliders_)
      if (c->body_->rb == rb && !c->body_->consist) mine.push_back(c);
    // The list follows the order of colliders_, so an unchanged set compares equal and the body is
    // left alone.
    if (!rb->dyn_ || rb->dyn_->colliders != mine) {
      if (!rb->dyn_) rb->dyn_ = std::make_unique<Rigidbody::Dynamic>();
      rb->dyn_->colliders = mine;
      rebuildDynamic(rb);
    }
  }
  attachDirty_ = false;
}

// A free body is one Bullet rigid body whose compound shape holds every collider attached to it.
void World3D::rebuildDynamic(Rigidbody* rb) {
  auto& d = *rb->dyn_;
  // Actions that hold the old body let go before it is replaced below, and attach again at the
  // next step.
  if (d.body) releaseActions();
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  if (d.inWorld) {
    // A rebuild in mid-motion carries on with Bullet's own velocities; a new body starts with
    // those stored on the component.
    lin = d.body->getLinearVelocity();
    ang = d.body->getAngularVelocity();
    world_->removeRigidBody(d.body.get());
    d.inWorld = false;
  } else {
    lin = bt(rb->velocity_);
    ang = bt(rb->angularVelocity_);
  }
  d.compound = std::make_unique<btCompoundShape>();
  // Position and rotation only: the scale is already in the child shapes, and using it here as
  // well would shift them.
  Mat4 rootInv =
      glm::inverse(glm::translate(Mat4(1), rb->transform().position()) * glm::mat4_cast(rb->transform().rotation()));
  for (Collider* c : d.colliders) {
    ColliderBody& cb = *c->body_;
    // From here on the compound stands for this collider, so its separate object has to go or both
    // would collide.
    if (cb.object) world_->removeCollisionObject(cb.object.get());
    cb.object.reset();
    Mat4 w = c->transform().worldMatrix();
    buildShape(c, cb);
    btTransform pose = shapePose(c, w);
    Vec3 lp = Vec3(rootInv * Vec4(gv(pose.getOrigin()), 1));
    Quat lr = glm::inverse(rb->transform().rotation()) * c->transform().rotation();
    btTransform local;
    local.setOrigin(bt(lp));
    local.setRotation(btQuaternion(lr.x, lr.y, lr.z, lr.w));
    // Children are added in the order of d.colliders, so child index i is collider i.
    // detectContacts relies on this to name the collider that was touched.
    d.compound->addChildShape(local, cb.shape.get());
  }
  // A body without colliders still moves as a small sphere that touches nothing.
  bool bare = d.colliders.empty();
  if (bare) {
    d.point = std::make_unique<btSphereShape>(0.05f);
    d.compound->addChildShape(btTransform::getIdentity(), d.point.get());
  }
  btVector3 inertia(0, 0, 0);
  float m = std::max(1e-4f, rb->mass);
  d.compound->calculateLocalInertia(m, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, d.compound.get(), inertia);
  d.body = std::make_unique<btRigidBody>(info);
  btTransform t;
  Vec3 p = rb->transform().position();
  Quat q = rb->transform().rotation();
  t.setOrigin(bt(p));
  t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  d.body->setWorldTransform(t);
  d.body->setLinearVelocity(lin);
  d.body->setAngularVelocity(ang);
  d.body->setUserPointer(rb);
  // Bullet's damping stays off because fixedStep applies drag itself; otherwise bodies would be
  // slowed twice.
  d.body->setDamping(0, 0);
  d.serial = nextBodySerial_++;
  // A bare body gets mask 0, so it pairs with nothing and rays miss it too.
  world_->addRigidBody(d.body.get(), kGroupDynamic, bare ? 0 : kMaskDynamic);
  d.inWorld = true;
}

// Keeps every collision object where its transform is, rebuilding shapes whose size changed.
void World3D::syncColliders() {
  if (attachDirty_) refreshAttachments();
  for (Collider* c : colliders_) {
    ColliderBody& cb = *c->body_;
    bool inFree = cb.rb && cb.rb->dyn_ && !cb.consist;
    // A collider inside a free body's compound moves with that body.
    if (inFree) continue;
    const Transform& t = c->transform();
    bool trigger = c->isTrigger;
    bool rebuild = cb.key.empty() || !cb.object || trigger != cb.trigger || cb.key != c->shapeKey();
    // Most colliders stand still: their pose is worked out again only once their transform moved.
    if (!rebuild && cb.placedAt == t.version()) continue;
    cb.placedAt = t.version();
    Mat4 w = t.worldMatrix();
    if (rebuild) {
      if (cb.object) world_->removeCollisionObject(cb.object.get());
      buildShape(c, cb);
      cb.object = std::make_unique<btCollisionObject>();
      cb.object->setCollisionShape(cb.shape.get());
      cb.object->setUserPointer(c);
      cb.trigger = trigger;
      // Movement decides the group before the trigger flag does: a trigger carried by a rigid body
      // or a consist is kinematic, and can therefore meet static objects and other triggers.
      bool moving = cb.consist || cb.rb;
      int flags = 0;
      if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      bool rail = c->gameObject()->getComponent<RailPiece>() != nullptr && !trigger;
      if (moving) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        cb.group = kGroupKinematic;
        // Bullet skips a pair when both sides are asleep. Static objects are put to sleep below,
        // so a moving one must stay awake to be tested against them.
        cb.object->setActivationState(DISABLE_DEACTIVATION);
      } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        cb.group = rail ? kGroupRail : trigger ? kGroupTrigger : kGroupStatic;
        cb.object->setActivationState(ISLAND_SLEEPING);
      }
      cb.object->setCollisionFlags(flags);
      cb.object->setWorldTransform(shapePose(c, w));
      int mask = cb.group == kGroupKinematic ? kMaskKinematic
                 : cb.group == kGroupRail    ? kMaskRail
                 : cb.group == kGroupTrigger ? kMaskTrigger
                                             : kMaskStatic;
      world_->addCollisionObject(cb.object.get(), cb.group, mask);
      cb.lastWorld = w;
    } else if (!sameMatrix(w, cb.lastWorld)) {
      placeObject(c, cb, w);
    }
  }
}

// ---- the step ----

void World3D::fixedStep(float dt) {
  if (attachDirty_) refreshAttachments();
  // An index stays usable if the list grows or shrinks during a step, where an iterator would not.
  for (size_t i = 0; i < consists_.size(); ++i) {
    RailConsist* k = consists_[i];
    if (!k->isActiveAndEnabled()) continue;
    if (k->drivenByPosition)
      k->follow();
    else
      k->step(dt);
  }
  // Free bodies: the forces of the last frame, drag as a per-step fraction of the velocity.
  world_->setGravity(bt(Physics::gravity));
  for (Rigidbody* rb : bodies_) {
    if (rb->consist_) continue;
    // True when the two disagree: a kinematic body that still has a dynamic part, or a free one
    // that has none yet. The refresh below puts either right before forces are applied.
    if (rb->isKinematic == (rb->dyn_ != nullptr)) attachDirty_ = true;
    // Forces given to a kinematic body are thrown away, so they don't all act at once when it is
    // set free.
    if (rb->isKinematic) rb->accForce_ = rb->accTorque_ = rb->accImpulse_ = rb->accAngularImpulse_ = Vec3(0);
  }
  if (attachDirty_) refreshAttachments();
  for (Rigidbody* rb : bodies_) {
    if (!rb->dyn_ || !rb->dyn_->body) continue;
    btRigidBody* b = rb->dyn_->body.get();
    // Setting the world's gravity also writes it to its bodies, so the choice of each body is put
    // back every step.
    b->setGravity(rb->useGravity ? bt(Physics::gravity) : btVector3(0, 0, 0));
    float m = std::max(1e-4f, rb->mass);
    if (b->getInvMass() != 1.f / m) {
      btVector3 inertia;
      rb->dyn_->compound->calculateLocalInertia(m, inertia);
      b->setMassProps(m, inertia);
    }
    // A force acts over the step and an impulse at once: 100 N for 0.02 s on 10 kg adds 0.2 m/s.
    btVector3 v = b->getLinearVelocity() + bt(rb->accForce_ * dt + rb->accImpulse_) * b->getInvMass();
    btVector3 w =
        b->getAngularVelocity() + b->getInvInertiaTensorWorld() * bt(rb->accTorque_ * dt + rb->accAngularImpulse_);
    // A drag of 0.5 at 0.02 s leaves 0.99 of the velocity. The floor at 0 keeps a strong drag from
    // turning the motion round.
    v *= std::max(0.f, 1 - dt * rb->drag);
    w *= std::max(0.f, 1 - dt * rb->angularDrag);
    if (w.length() > rb->maxAngularVelocity) w *= rb->maxAngularVelocity / w.length();
    b->setLinearVelocity(v);
    b->setAngularVelocity(w);
    // Bodies are woken every step, so a change of force, gravity or ground is never missed by a
    // sleeping one.
    b->activate(true);
    rb->accForce_ = rb->accTorque_ = rb->accImpulse_ = rb->accAngularImpulse_ = Vec3(0);
  }
  // Colliders are placed before the actions run, so rays that a vehicle casts meet the world as it
  // is in this step.
  syncColliders();
  for (size_t i = 0; i < actions_.size(); ++i) actions_[i]->beforeStep(*world_, dt);
  // With no substeps allowed Bullet advances by exactly dt, with no remainder kept and no
  // interpolated pose.
  world_->stepSimulation(dt, 0, dt);
  for (Rigidbody* rb : bodies_) {
    if (!rb->dyn_ || !rb->dyn_->body) continue;
    const btTransform& t = rb->dyn_->body->getWorldTransform();
    btQuaternion q = t.getRotation();
    rb->transform().setPosition(gv(t.getOrigin()));
    // Quat takes w first, while Bullet's quaternion takes it last.
    rb->transform().setRotation(Quat(q.w(), q.x(), q.y(), q.z()));
    rb->velocity_ = gv(rb->dyn_->body->getLinearVelocity());
    rb->angularVelocity_ = gv(rb->dyn_->body->getAngularVelocity());
  }
  for (size_t i = 0; i < actions_.size(); ++i) actions_[i]->afterStep();
  detectContacts();
}

// Compares the bodies touching now with those in pairs_ from the step before: a new pair enters, a
// kept trigger pair stays and a vanished trigger pair exits. Events are gathered as copies and
// sent last, because callbacks may remove colliders and so change pairs_.
void World3D::detectContacts() {
  struct Found {
    Collider* a;
    Collider* b;
    std::vector<ContactPoint> contacts;
    std::vector<std::pair<Collider*, Collider*>> all;  // every touching collider pair of the bodies
  };
  std::unordered_map<PairKey, Found, PairHash> now;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    bool touching = false;
    // Bullet keeps manifolds for shapes that are merely close, so at least one point must be
    // within 1 mm.
    for (int j = 0; j < np && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 1e-3f;
    if (!touching) continue;
    auto resolve = [&](const btCollisionObject* o, int index) -> Collider* {
      void* up = o->getUserPointer();
      if (!up) return nullptr;
      // The user pointer of a simulated body is its Rigidbody, that of other objects their
      // Collider; the type and the mass tell which cast is right.
      if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
          static_cast<const btRigidBody*>(o)->getInvMass() > 0) {
        auto* rb = static_cast<Rigidbody*>(up);
        if (!rb->dyn_ || rb->dyn_->colliders.empty()) return nullptr;
        if (index >= 0 && size_t(index) < rb->dyn_->colliders.size()) return rb->dyn_->colliders[size_t(index)];
        // Used when the index names no child of the compound.
        return rb->dyn_->colliders.front();
      }
      return static_cast<Collider*>(up);
    };
    const btManifoldPoint& p0 = m->getContactPoint(0);
    Collider* ca = resolve(m->getBody0(), p0.m_index0);
    Collider* cb = resolve(m->getBody1(), p0.m_index1);
    if (!ca || !cb || !ca->body_ || !cb->body_) continue;
    const void* ka = bodyKey(ca, *ca->body_);
    const void* kb = bodyKey(cb, *cb->body_);
    if (ka == kb) continue;
    bool trig = ca->isTrigger || cb->isTrigger;
    // Bullet may report two bodies in either order. Ordering them by address gives one key for
    // both, and the sides, points and normals are swapped to match.
    bool flip = ka > kb;
    PairKey key{flip ? kb : ka, flip ? ka : kb, trig};
    auto it = now.find(key);
    if (it != now.end()) {
      // Further manifolds of the same two bodies add only their collider pair; the contact points
      // remain those of the first touching manifold.
      it->second.all.push_back({flip ? cb : ca, flip ? ca : cb});
      continue;
    }
    Found f{flip ? cb : ca, flip ? ca : cb, {}, {{flip ? cb : ca, flip ? ca : cb}}};
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > 1e-3f) continue;
      ContactPoint c;
      Vec3 nb = gv(p.m_normalWorldOnB);
      c.point = gv(flip ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
      // Bullet's normal points from its second body to its first. After a flip it is negated, so
      // it still points towards `a`.
      c.normal = flip ? -nb : nb;
      c.separation = p.getDistance();
      f.contacts.push_back(c);
    }
    now.emplace(key, std::move(f));
  }
  std::vector<std::pair<PairState, int>> events;
  for (auto& [key, f] : now) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
      PairState st{f.a, f.b, f.a->serial_, f.b->serial_, f.contacts};
      pairs_.emplace(key, st);
      events.push_back({st, 0});
    } else {
      PairState& st = it->second;
      st.contacts = f.contacts;
      // While the bodies still touch, the representatives are colliders that still touch, so
      // the exit names the last one to leave.
      if (std::find(f.all.begin(), f.all.end(), std::make_pair(st.a, st.b)) == f.all.end()) {
        st.a = f.a;
        st.b = f.b;
        st.sa = f.a->serial_;
        st.sb = f.b->serial_;
      }
      // A trigger pair's first step sends only the enter; stays begin with the next one.
      if (key.trigger) events.push_back({st, 1});
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (!now.count(it->first)) {
      if (it->first.trigger) events.push_back({it->second, 2});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // The maps are ordered by address; callbacks go out in the order the colliders were added.
  std::stable_sort(events.begin(), events.end(), [](const auto& x, const auto& y) {
    // Sorted by the smaller serial, then the larger, then the kind of event.
    auto kx = std::minmax(x.first.sa, x.first.sb), ky = std::minmax(y.first.sa, y.first.sb);
    return kx != ky ? kx < ky : x.second < y.second;
  });
  for (auto& [st, kind] : events) dispatch(st, kind);
}

// Callbacks go to the components of each collider's object and of the objects that carry its
// rigid body and its consist.
void World3D::dispatch(const PairState& st, int kind) {
  // A collider switched off by an earlier callback has had its exits; what was queued for it
  // lapses. Exits found by this step still go out: their objects live until the frame ends.
  auto alive = [](Collider* c, uint64_t serial) {
    return c && c->body_ && c->body_->registered && c->serial_ == serial && !c->dead_;
  };
  // Enter and stay need both sides still registered under the same serial. An exit needs only the
  // serials to match, so a collider being removed can still be named.
  if (kind != 2 && (!alive(st.a, st.sa) || !alive(st.b, st.sb))) return;
  if (kind == 2 && (st.a->serial_ != st.sa || st.b->serial_ != st.sb)) return;
  auto receivers = [](Collider* c) {
    std::vector<GameObject*> objs{c->gameObject()};
    auto addObj = [&](GameObject* o) {
      // A collider on the same object as its rigid body would otherwise get each callback twice.
      if (o && std::find(objs.begin(), objs.end(), o) == objs.end()) objs.push_back(o);
    };
    if (c->body_) {
      if (c->body_->rb) addObj(c->body_->rb->gameObject());
      if (c->body_->consist) addObj(c->body_->consist->gameObject());
    }
    return objs;
  };
  bool trigger = st.a->isTrigger || st.b->isTrigger;
  auto send = [&](Collider* self, Collider* other, bool fromA) {
    std::vector<GameObject*> objs = receivers(self);
    Collision col;
    if (!trigger) {
      col.collider = other;
      col.gameObject = other->gameObject();
      col.transform = &other->gameObject()->transform;
      col.rigidbody = other->body_ ? other->body_->rb : nullptr;
      Rigidbody* mine = self->body_ ? self->body_->rb : nullptr;
      Vec3 va = mine ? mine->velocity() : Vec3(0);
      Vec3 vb = col.rigidbody ? col.rigidbody->velocity() : Vec3(0);
      // The velocity of the receiver less that of the other side; a side without a rigid body
      // counts as still.
      col.relativeVelocity = va - vb;
      for (auto cp : st.contacts) {
        // Stored normals point towards `a`. Turning them for `b` means that each receiver sees the
        // normal pointing from the other side to itself.
        if (!fromA) cp.normal = -cp.normal;
        col.contacts.push_back(cp);
      }
    }
    for (GameObject* o : objs) {
      if (o->destroyed_) continue;
      // The size is read again each time round because a callback may add components to the
      // object.
      for (size_t i = 0; i < o->components().size(); ++i) {
        Behaviour* b = o->components()[i].get();
        if (b->dead_ || !b->awoken_) continue;
        if (trigger) {
          if (kind == 0)
            b->OnTriggerEnter(other);
          else if (kind == 1)
            b->OnTriggerStay(other);
          else
            b->OnTriggerExit(other);
        } else if (kind == 0) {
          b->OnCollisionEnter(col);
        }
      }
    }
  };
  // A fixed order, so that what one side does in its callback meets the other side alike every
  // run: the trigger first, else the older collider.
  bool aFirst = st.a->isTrigger != st.b->isTrigger ? st.a->isTrigger : st.sa < st.sb;
  Collider* first = aFirst ? st.a : st.b;
  Collider* second = aFirst ? st.b : st.a;
  send(first, second, aFirst);
  // The first side's callback may have switched one of them off, and then the second side hears
  // nothing unless this is an exit.
  if (kind != 2 && (!alive(st.a, st.sa) || !alive(st.b, st.sb))) return;
  send(second, first, !aFirst);
}

// Consists driven by position also follow here, after the frame's updates, so a position set in
// this frame shows without waiting for the next fixed step.
void World3D::lateUpdate() {
  for (size_t i = 0; i < consists_.size(); ++i) {
    RailConsist* k = consists_[i];
    if (k->isActiveAndEnabled() && k->drivenByPosition) k->follow();
  }
}

void World3D::routeInput() {
  // A pointer on the interface blocks taps into the scene for this frame, for all touches.
  if (Input::pointerOverUI()) return;
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began) continue;
    Ray ray;
    if (!screenRay(t.position, ray)) continue;
    Physics::tap(ray);
  }
}

// ---- queries ----

bool World3D::raycast(const Ray& ray, float maxDist, bool triggers, std::vector<RaycastHit>& out, bool all) {
  // Transforms may have moved since the last step, so objects are placed afresh before the ray is
  // cast.
  syncColliders();
  Vec3 dir = glm::length(ray.direction) > 0 ? glm::normalize(ray.direction) : Vec3(0, 0, 1);
  // An endless ray is cut to 10000 units, because Bullet needs a finite end point.
  float len = std::isfinite(maxDist) ? maxDist : 10000.f;
  btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * len);
  btCollisionWorld::AllHitsRayResultCallback cb(from, to);
  cb.m_collisionFilterGroup = kGroupQuery;
  // The ray accepts every group, but an object's own mask must still contain the query group.
  cb.m_collisionFilterMask = -1;
  world_->rayTest(from, to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    const btCollisionObject* o = cb.m_collisionObjects[i];
    Collider* c = nullptr;
    if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        static_cast<const btRigidBody*>(o)->getInvMass() > 0) {
      auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
      if (rb && rb->dyn_ && !rb->dyn_->colliders.empty()) c = rb->dyn_->colliders.front();
    } else {
      c = static_cast<Collider*>(o->getUserPointer());
    }
    if (!c || (!triggers && c->isTrigger)) continue;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->body_ ? c->body_->rb : nullptr;
    h.point = gv(cb.m_hitPointWorld[i]);
    h.normal = gv(cb.m_hitNormalWorld[i]);
    // Bullet gives the hit as a share of the ray: 0.25 of a 40 unit ray is 10.
    h.distance = cb.m_hitFractions[i] * len;
    out.push_back(h);
  }
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  // Cut only after sorting, so the hit that remains is the nearest. Hits are appended to `out`, so
  // the caller should pass it empty.
  if (!all && out.size() > 1) out.resize(1);
  return !out.empty();
}

std::vector<Collider*> World3D::overlapSphere(const Vec3& c, float r, bool triggers) {
  syncColliders();
  btSphereShape sphere(r);
  // The probe is never added to the world; contactTest checks it against the others and it goes
  // when the function returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform t;
  t.setIdentity();
  t.setOrigin(bt(c));
  probe.setWorldTransform(t);
  struct Cb : btCollisionWorld::ContactResultCallback {
    std::vector<Collider*> hits;
    bool triggers;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      const btCollisionObject* o = b->getCollisionObject();
      Collider* col = nullptr;
      if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
          static_cast<const btRigidBody*>(o)->getInvMass() > 0) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        if (rb && rb->dyn_ && !rb->dyn_->colliders.empty()) col = rb->dyn_->colliders.front();
      } else {
        col = static_cast<Collider*>(o->getUserPointer());
      }
      // Called for each contact point, so a collider touched at several points is listed once.
      if (col && (triggers || !col->isTrigger) && std::find(hits.begin(), hits.end(), col) == hits.end())
        hits.push_back(col);
      return 0;
    }
  } cb;
  cb.triggers = triggers;
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = -1;
  world_->contactTest(&probe, cb);
  return cb.hits;
}
