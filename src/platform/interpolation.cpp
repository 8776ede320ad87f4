// Records of the step poses and the blend between them.
#include "platform/interpolation.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/object.h"
#include "platform/time.h"

namespace {
// Draws objects between the last two fixed steps, so motion looks smooth when frames and steps do
// not line up. beforeStep gathers objects from the sources and notes their poses, afterStep notes
// where the step left them, and setAlpha says how far between the two to draw. The drawn...
// queries find an object's nearest recorded ancestor and apply that ancestor's correction, so
// children follow it. Transforms themselves are not changed.
struct Pose {
  Vec3 p{0};
  Quat r{1, 0, 0, 0};
};

struct Record {
  uint64_t seq = 0;  // tells a live object from a later one at the same address
  Pose before, after;
  bool moved = false;
  uint64_t frame = ~0ull;  // frame the correction below was worked out in...
  uint64_t seen = 0;       // ...with the object's transform at this version
  bool stale = false;      // placed by game code after the step: drawn where it stands
  Mat4 correction{1};      // drawn = correction * world
};

struct State {
  std::map<std::string, Interpolation::Source> sources;
  std::unordered_map<const GameObject*, Record> records;
  std::vector<GameObject*> list;
  // Nearest recorded ancestor (or self) of an object, kept while the hierarchy stays as it is.
  std::unordered_map<const GameObject*, const GameObject*> anchor;
  uint64_t anchorEpoch = 0;
  uint64_t anchorsVersion = 1;  // counts the times `anchor` was emptied
  float alpha = 1;
  bool enabled = true;
  bool anyMoving = false;
};

State& st() {
  static State s;
  return s;
}

Pose poseOf(const GameObject& o) {
  Mat4 m = o.transform.worldMatrix();
  Pose p;
  p.p = Vec3(m[3]);
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    // Scale is divided out, as the quaternion needs unit axes; an axis scaled to almost nothing is
    // left alone to avoid dividing by zero.
    float len = glm::length(r[i]);
    if (len > 1e-6f) r[i] /= len;
  }
  p.r = glm::normalize(glm::quat_cast(r));
  return p;
}

bool same(const Pose& a, const Pose& b) {
  // The absolute value is there because q and -q are the same rotation.
  return glm::all(glm::epsilonEqual(a.p, b.p, 1e-5f)) && std::fabs(std::fabs(glm::dot(a.r, b.r)) - 1) < 1e-6f;
}

void forgetAnchors() {
  State& s = st();
  s.anchor.clear();
  ++s.anchorsVersion;
}

const GameObject* anchorOf(const GameObject& o) {
  State& s = st();
  // A changed hierarchy can give any object another anchor, so the whole cache goes.
  if (s.anchorEpoch != GameObject::worldEpoch()) {
    forgetAnchors();
    s.anchorEpoch = GameObject::worldEpoch();
  }
  auto it = s.anchor.find(&o);
  if (it != s.anchor.end()) return it->second;
  const GameObject* found = nullptr;
  for (const GameObject* a = &o; a; a = a->parent()) {
    auto r = s.records.find(a);
    // An equal address is not enough: the record may belong to an earlier object that stood there.
    if (r != s.records.end() && r->second.seq == a->seq_) {
      found = a;
      break;
    }
  }
  // Null is cached too, so objects without a recorded ancestor do not climb the tree again.
  s.anchor.emplace(&o, found);
  return found;
}

// The correction that carries an anchor from where it stands to where it is drawn.
const Mat4& correctionOf(const GameObject& a, Record& r) {
  // Worked out once per frame for all objects under the anchor, and again if the anchor's
  // transform changes in between.
  if (r.frame == Time::frameCount && a.transform.version() == r.seen) return r.correction;
  r.frame = Time::frameCount;
  r.seen = a.transform.version();
  r.correction = Mat4(1);
  r.stale = false;
  if (!r.moved) return r.correction;
  Pose now = poseOf(a);
  // The object no longer stands where the step left it, so blending would pull it back from where
  // it was placed.
  if (!same(now, r.after)) {
    r.stale = true;
    return r.correction;
  }
  float t = st().alpha;
  Vec3 p = glm::mix(r.before.p, r.after.p, t);
  Quat q = glm::slerp(r.before.r, r.after.r, t);
  Mat4 drawn = glm::translate(Mat4(1), p) * glm::mat4_cast(q);
  Mat4 actual = glm::translate(Mat4(1), now.p) * glm::mat4_cast(now.r);
  // Moved from x = 0 to 1 with alpha 0.25, unrotated: drawn at 0.25, standing at 1, so the
  // correction shifts by -0.75 and a child at x = 3 is drawn at 2.25.
  r.correction = drawn * glm::inverse(actual);
  return r.correction;
}
}  // namespace

void Interpolation::addSource(const std::string& name, Source fn) { st().sources[name] = std::move(fn); }

void Interpolation::beforeStep() {
  State& s = st();
  if (!s.enabled) return;
  s.list.clear();
  for (auto& [name, fn] : s.sources) fn(s.list);
  // Sources may name the same object twice; sorting lets unique drop repeats and binary_search
  // work below.
  std::sort(s.list.begin(), s.list.end());
  s.list.erase(std::unique(s.list.begin(), s.list.end()), s.list.end());
  // Every listed object starts the step where it stands now; records of objects no longer
  // listed go.
  bool changed = s.records.size() != s.list.size();
  for (GameObject* o : s.list) {
    Record& r = s.records[o];
    if (r.seq != o->seq_) {
      r = Record();
      r.seq = o->seq_;
      // The sizes still match when one object leaves as another joins; the newcomer's differing
      // seq shows the change.
      changed = true;
    }
    r.before = poseOf(*o);
  }
  if (changed) {
    for (auto it = s.records.begin(); it != s.records.end();)
      it = std::binary_search(s.list.begin(), s.list.end(), it->first) ? std::next(it) : s.records.erase(it);
    // Cached anchors may name objects whose records were just erased, or miss new, nearer ones.
    forgetAnchors();
  }
}

void Interpolation::afterStep() {
  State& s = st();
  if (!s.enabled) return;
  s.anyMoving = false;
  for (GameObject* o : s.list) {
    auto it = s.records.find(o);
    if (it == s.records.end()) continue;
    Record& r = it->second;
    r.after = poseOf(*o);
    r.moved = !same(r.before, r.after);
    // The poses are new, so a correction already worked out this frame no longer holds.
    r.frame = ~0ull;
    s.anyMoving = s.anyMoving || r.moved;
  }
}

void Interpolation::setAlpha(float a) {
  st().alpha = std::clamp(a, 0.f, 1.f);
  for (auto& [o, r] : st().records) r.frame = ~0ull;
}
float Interpolation::alpha() { return st().alpha; }

void Interpolation::setEnabled(bool on) {
  st().enabled = on;
  if (!on) clear();
}
bool Interpolation::enabled() { return st().enabled; }

void Interpolation::clear() {
  State& s = st();
  s.records.clear();
  s.list.clear();
  forgetAnchors();
  s.anyMoving = false;
}

bool Interpolation::anyMoving() { return st().enabled && st().anyMoving; }

Mat4 Interpolation::drawnMatrix(const GameObject& o) {
  Mat4 world = o.transform.worldMatrix();
  if (!anyMoving()) return world;
  const GameObject* a = anchorOf(o);
  if (!a) return world;
  return correctionOf(*a, st().records[a]) * world;
}

const GameObject* Interpolation::anchorOf(const GameObject& o) { return ::anchorOf(o); }

// Checks the epoch itself, so a caller that keeps anchors learns of a hierarchy change even before
// anchorOf is next called.
uint64_t Interpolation::anchorsVersion() {
  State& s = st();
  if (s.anchorEpoch != GameObject::worldEpoch()) {
    forgetAnchors();
    s.anchorEpoch = GameObject::worldEpoch();
  }
  return s.anchorsVersion;
}

// For callers that keep the matrix and anchor themselves. The anchor is dereferenced, so it must
// be fetched again whenever anchorsVersion changes.
Mat4 Interpolation::drawnMatrix(const Mat4& world, const GameObject* anchor) {
  if (!anchor || !anyMoving()) return world;
  return correctionOf(*anchor, st().records[anchor]) * world;
}

Vec3 Interpolation::drawnPosition(const Transform& t) {
  const GameObject* o = t.gameObject();
  if (!o) return t.position();
  return Vec3(drawnMatrix(*o)[3]);
}

Quat Interpolation::drawnRotation(const Transform& t) {
  const GameObject* o = t.gameObject();
  if (!o || !anyMoving()) return t.rotation();
  const GameObject* a = anchorOf(*o);
  if (!a) return t.rotation();
  Mat4 c = correctionOf(*a, st().records[a]);
  // The correction is built from rotations and translations alone, so its upper 3x3 part is a pure
  // rotation.
  return glm::normalize(glm::quat_cast(glm::mat3(c)) * t.rotation());
}
