// Traffic sensor.
#include "truck/carAi2.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/path_follower.h"
#include "platform/physics/physics3d.h"

namespace {
PathFollower* followerOf(Collider* c) {
  if (!c || !c->compareTag("tcar")) return nullptr;
  return c->gameObject()->getComponentInParent<PathFollower>();
}
}  // namespace

void carAi2::OnTriggerEnter(Collider* other) {
  if (PathFollower* f = followerOf(other)) {
    f->pause();
    holding_.push_back(f);
    if (horn) horn->play();
  }
}

void carAi2::OnTriggerExit(Collider* other) {
  PathFollower* f = followerOf(other);
  auto it = std::find(holding_.begin(), holding_.end(), f);
  if (!f || it == holding_.end()) return;
  holding_.erase(it);
  f->resume();
}

// A sensor switched off (at a "ttd" marker, or with its rig) hears no exits: the cars it holds
// go on now instead of waiting for ever.
void carAi2::OnDisable() {
  for (PathFollower* f : holding_)
    if (f && f->gameObject() && !f->gameObject()->destroyed()) f->resume();
  holding_.clear();
}

void carAi2::describe(Describe<carAi2>& d) { d.field("horn", &carAi2::horn); }
