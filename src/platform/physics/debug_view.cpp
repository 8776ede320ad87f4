// The physics debug view: thin unlit bars along the rails' centre lines and the edges of triggers.
#include "platform/physics/debug_view.h"

#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "platform/physics/world3d.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {
constexpr float kLift = 0.35f;  // just above the rail heads
}

void PhysicsDebugView::describe(Describe<PhysicsDebugView>& d) {
  d.field("showRails", &PhysicsDebugView::showRails, true)
      .field("showTriggers", &PhysicsDebugView::showTriggers, true)
      .field("onColor", &PhysicsDebugView::onColor)
      .field("offColor", &PhysicsDebugView::offColor)
      .field("triggerColor", &PhysicsDebugView::triggerColor)
      .field("lineWidth", &PhysicsDebugView::lineWidth, 0.12f);
}

void PhysicsDebugView::show(bool on) {
  // A hidden view is an inactive object, so the search must include those, or each showing would
  // create another one.
  GameObject* o = World::findIncludingInactive("PhysicsDebugView");
  if (!o && !on) return;
  if (!o) {
    o = World::createObject("PhysicsDebugView");
    o->addComponent<PhysicsDebugView>();
  }
  o->setActive(on);
}

void PhysicsDebugView::place(GameObject* o, const Vec3& a, const Vec3& b) {
  Vec3 d = b - a;
  float len = glm::length(d);
  o->transform.setPosition((a + b) * 0.5f);
  // Two points that coincide give no direction to look in, so the old rotation stays.
  if (len > 1e-5f) o->transform.lookAt(b);
  o->transform.setLocalScale(Vec3(1));
  auto* m = o->getComponent<MeshRenderer>();
  m->size = Vec3(lineWidth, lineWidth * 0.5f, len + lineWidth);
}

GameObject* PhysicsDebugView::bar(const Vec3& a, const Vec3& b, const Color& c) {
  GameObject* o = World::createObject("DebugBar", gameObject());
  auto* m = o->addComponent<MeshRenderer>();
  m->mesh = "box";
  m->unlit = true;
  m->color = c;
  place(o, a, b);
  return o;
}

void PhysicsDebugView::LateUpdate() {
  auto* w = World3D::current();
  if (!w) return;
  // Mark and sweep: each piece or trigger met below marks its entry as seen, and the last loop
  // destroys the bars of the rest. That covers things that have left the world, a collider that
  // stopped being a trigger and a switched-off showRails or showTriggers. The map's keys are only
  // compared, so the address of something already gone does no harm.
  for (auto& [k, m] : markers_) m.seen = false;
  if (showRails)
    for (RailPiece* p : w->pieces()) {
      Marker& mk = markers_[p];
      mk.seen = true;
      Color c = p->isOn() ? onColor : offColor;
      const auto& pts = p->worldPoints();
      // Rail bars are placed once, one fewer than the points, and only their colour is renewed
      // each frame. Trigger bars are placed anew every frame.
      if (mk.bars.empty())
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          mk.bars.push_back(bar(pts[i] + Vec3(0, kLift, 0), pts[i + 1] + Vec3(0, kLift, 0), c));
      for (GameObject* b : mk.bars) b->getComponent<MeshRenderer>()->color = c;
    }
  if (showTriggers)
    for (Collider* c : w->colliders()) {
      if (!c->isTrigger) continue;
      Marker& mk = markers_[c];
      mk.seen = true;
      // The twelve edges of the trigger's box (its bounds for other shapes).
      Vec3 corner[8];
      // The bits of a corner's index choose its side: bit 0 for x, bit 1 for y, bit 2 for z.
      // Corner 5 is therefore +x, -y, +z.
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Vec3 h = box->size * 0.5f;
        for (int i = 0; i < 8; ++i)
          corner[i] = c->transform().transformPoint(c->center +
                                                    Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
      } else {
        Vec3 mn, mx;
        c->bounds(mn, mx);
        for (int i = 0; i < 8; ++i) corner[i] = Vec3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
      }
      // The two corners of an edge differ in one bit: the first four edges run along x, the next
      // four along y, the last four along z. This relies on the corner numbering above.
      static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
      if (mk.bars.empty())
        for (auto& e : edges) mk.bars.push_back(bar(corner[e[0]], corner[e[1]], triggerColor));
      else
        for (int i = 0; i < 12; ++i) place(mk.bars[size_t(i)], corner[edges[i][0]], corner[edges[i][1]]);
    }
  for (auto it = markers_.begin(); it != markers_.end();) {
    if (!it->second.seen) {
      for (GameObject* b : it->second.bars) World::destroy(b);
      it = markers_.erase(it);
    } else {
      ++it;
    }
  }
}

void PhysicsDebugView::clear() {
  for (auto& [k, m] : markers_)
    for (GameObject* b : m.bars) World::destroy(b);
  markers_.clear();
}

// LateUpdate() builds the bars again from an empty map once the view is back on.
void PhysicsDebugView::OnDisable() { clear(); }
