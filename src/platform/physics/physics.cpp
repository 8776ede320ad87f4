// Registration of the physics components, the two worlds, and the screen-to-world ray.
#include "platform/physics/physics.h"

#include "platform/engine.h"
#include "platform/interpolation.h"
#include "platform/physics/debug_view.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "platform/path_follower.h"
#include "platform/physics/test_driver.h"
#include "platform/physics/vehicle.h"
#include "platform/physics/vehicle_controls.h"
#include "platform/physics/world2d.h"
#include "platform/physics/world3d.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {
// The function lives in a local static, built on first use, so it is ready however early
// setScreenRay() is called.
ScreenRayFn& rayFn() {
  static ScreenRayFn fn;
  return fn;
}
}  // namespace

void setScreenRay(ScreenRayFn fn) { rayFn() = std::move(fn); }

// False means there is no ray, and without a camera `ray` is left as it was. World2D::routeInput()
// then falls back on the screen point itself.
bool screenRay(const Vec2& screen, Ray& ray) {
  if (rayFn()) return rayFn()(screen, ray);
  Camera* cam = Camera::main();
  if (!cam) return false;
  cam->screenPointToRay(screen, ray.origin, ray.direction);
  return true;
}

void registerPhysicsComponents() {
  auto& r = ComponentRegistry::get();
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<MeshCollider>("MeshCollider");
  r.add<Rigidbody>("Rigidbody");
  r.add<BoxCollider2D>("BoxCollider2D");
  r.add<Rigidbody2D>("Rigidbody2D");
  r.add<RailPiece>("RailPiece");
  r.add<RailConsist>("RailConsist");
  r.add<RailCar>("RailCar");
  r.add<RailWheel>("RailWheel");
  r.add<PhysicsDebugView>("PhysicsDebugView");
  r.add<RailTestDriver>("RailTestDriver");
  r.add<Vehicle>("Vehicle");
  r.add<VehicleHitch>("VehicleHitch");
  r.add<VehicleControls>("VehicleControls");
  r.add<PathFollower>("PathFollower");
  // What a fixed step moves, and so what is drawn blended between steps.
  auto each = []<class T>(std::vector<GameObject*>& out, auto keep) {
    // T cannot be deduced from the arguments, which is why the callers below name it through
    // operator().
    for (T* c : World::findObjectsOfType<T>(false))
      if (c->enabled() && keep(*c)) out.push_back(c->gameObject());
  };
  auto any = [](const auto&) { return true; };
  // The sources run long after this function has returned, so they capture the two helpers by
  // value; references to these locals would dangle.
  Interpolation::addSource("rigidbodies", [=](std::vector<GameObject*>& out) { each.operator()<Rigidbody>(out, any); });
  Interpolation::addSource("rigidbodies2d", [=](std::vector<GameObject*>& out) {
    // Static 2D bodies are left out because the step never moves them, so there is nothing to
    // blend.
    each.operator()<Rigidbody2D>(out, [](const Rigidbody2D& b) { return b.bodyType != RigidbodyType2D::Static; });
  });
  Interpolation::addSource("rail", [=](std::vector<GameObject*>& out) {
    each.operator()<RailConsist>(out, any);
    each.operator()<RailCar>(out, any);
  });
  // A vehicle's drawn wheels turn, steer and ride their springs in the fixed step.
  Interpolation::addSource("vehicle wheels", [](std::vector<GameObject*>& out) {
    // The wheels are objects of their own, listed by their vehicle, and an entry may be null.
    for (Vehicle* v : World::findObjectsOfType<Vehicle>(false))
      if (v->enabled())
        for (GameObject* w : v->wheelObjects)
          if (w) out.push_back(w);
  });
}

void installPhysicsSystems() {
  // A world that is already current is kept, so a second call adds no second one. World2D makes
  // itself current in its constructor, which is what the next check relies on.
  if (!World3D::current()) Engine::addSystem(std::make_shared<World3D>());
  if (!World2D::current()) Engine::addSystem(std::make_shared<World2D>());
}
