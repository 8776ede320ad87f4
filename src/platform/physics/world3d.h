// The Bullet world behind the 3D components: collision objects, free bodies, contact tracking,
// and the rail consists it steps before detecting contacts. Engine-internal.
#pragma once
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/libs.h"
#include "platform/physics/physics3d.h"

class RailConsist;
class RailPiece;

// Something that acts on free bodies inside each step (vehicles, joints between bodies). It finds
// its Bullet bodies again before every step, since a body is rebuilt when its colliders change.
class PhysicsAction {
 public:
  virtual ~PhysicsAction() = default;
  virtual void beforeStep(btDiscreteDynamicsWorld& world, float dt) = 0;
  virtual void afterStep() {}
  // Takes everything out of the world; the bodies it used may already be gone.
  virtual void detach(btDiscreteDynamicsWorld& world) = 0;
};

// Collision filter groups: statics never meet statics, rail beds meet only free bodies.
enum PhysicsGroup : int {
  kGroupStatic = 1,
  kGroupTrigger = 2,
  kGroupRail = 4,
  kGroupKinematic = 8,
  kGroupDynamic = 16,
  kGroupQuery = 32,
};

struct ColliderBody {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> meshVerts;
  std::vector<int> meshIdx;
  std::unique_ptr<btCollisionObject> object;  // null while the shape is part of a free body
  ShapeKey key;
  Mat4 lastWorld{0};
  uint64_t placedAt = 0;  // the transform's version when lastWorld was taken
  bool trigger = false;
  int group = 0;
  Rigidbody* rb = nullptr;
  RailConsist* consist = nullptr;
  bool registered = false;
};

struct Rigidbody::Dynamic {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> point;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> colliders;
  bool inWorld = false;
  uint64_t serial = 0;  // new for every Bullet body made, so actions notice a rebuilt one
};

class World3D : public System {
 public:
  World3D();
  ~World3D() override;
  const char* name() const override { return "physics3d"; }
  void fixedStep(float dt) override;
  void lateUpdate() override;
  void routeInput() override;
  void sceneUnloading() override { unloading_ = true; }
  void sceneLoaded() override { unloading_ = false; }

  static World3D* current();

  void add(Collider* c);
  void remove(Collider* c);
  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  void add(RailConsist* c);
  void remove(RailConsist* c);
  void add(RailPiece* p);
  void remove(RailPiece* p);
  void add(PhysicsAction* a);
  void remove(PhysicsAction* a);
  // The Bullet body of a free rigid body and its serial, or null while it has none.
  static btRigidBody* bulletBody(Rigidbody* rb, uint64_t* serial = nullptr);
  void attachmentsChanged() { attachDirty_ = true; }

  const std::vector<RailPiece*>& pieces() const { return pieces_; }
  const std::vector<RailConsist*>& consists() const { return consists_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // Pieces with an end within `tol` of p.
  std::vector<RailPiece*> piecesNear(const Vec3& p, float tol) const;
  RailPiece* nearestPiece(const Vec3& p, float maxDist, float* s) const;
  void piecesMoved() { pieceIndexDirty_ = true; }
  // A piece that is going away leaves the routes of the trains on it; they attach again.
  void forgetPiece(RailPiece* p);

  bool raycast(const Ray& ray, float maxDist, bool triggers, std::vector<RaycastHit>& out, bool all);
  std::vector<Collider*> overlapSphere(const Vec3& c, float r, bool triggers);
  void syncColliders();

  btDiscreteDynamicsWorld* world() { return world_.get(); }

 private:
  struct PairKey {
    const void* a;
    const void* b;
    bool trigger;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b) ^ size_t(k.trigger);
    }
  };
  struct PairState {
    Collider* a;  // representative colliders of the two bodies
    Collider* b;
    uint64_t sa, sb;
    std::vector<ContactPoint> contacts;  // as seen from a
  };

  void refreshAttachments();
  void buildShape(Collider* c, ColliderBody& cb);
  void placeObject(Collider* c, ColliderBody& cb, const Mat4& world);
  void rebuildDynamic(Rigidbody* rb);
  void detectContacts();
  void dispatch(const PairState& st, int kind);  // 0 enter, 1 stay, 2 exit
  void rebuildPieceIndex();
  void releaseActions();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<RailConsist*> consists_;
  std::vector<RailPiece*> pieces_;
  std::vector<PhysicsAction*> actions_;
  uint64_t nextBodySerial_ = 1;
  std::unordered_map<PairKey, PairState, PairHash> pairs_;
  std::unordered_map<int64_t, std::vector<RailPiece*>> pieceIndex_;
  bool pieceIndexDirty_ = true;
  bool attachDirty_ = true;
  bool unloading_ = false;
  uint64_t nextSerial_ = 1;
};
