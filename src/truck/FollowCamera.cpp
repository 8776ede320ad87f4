// Follow camera.
#include "truck/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/time.h"

// Places the camera from the target's position and a smoothed horizontal heading that is kept
// between frames; without a live target it stays put.
void FollowCamera::LateUpdate() {
  if (!player || player->destroyed()) return;
  Vec3 p = player->transform.position();
  Vec3 f = player->transform.forward();
  Vec3 flat(f.x, 0, f.z);
  // A target pointing straight up or down has no horizontal direction, so the last heading stands
  // in.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : heading_;
  if (player != following_) {
    following_ = player;  // a new target: start right behind it
    heading_ = flat;
  } else {
    // At smoothing 4 and a 0.1 s frame, k is about 0.33; the cap stops a long frame from swinging
    // further.
    float k = 1 - std::exp(-smoothing * std::min(Time::deltaTime, 0.1f));
    Vec3 h = heading_ + (flat - heading_) * k;
    // Opposite headings can cancel out, and a zero vector cannot be normalized.
    heading_ = glm::length(h) > 1e-4f ? glm::normalize(h) : flat;
  }
  Transform& t = transform();
  t.setPosition(p + Vec3(0, height, 0) - heading_ * distance);
  t.lookAt(p + Vec3(0, lookHeight, 0));
}

void FollowCamera::describe(Describe<FollowCamera>& d) {
  d.field("player", &FollowCamera::player)
      .field("height", &FollowCamera::height)
      .field("distance", &FollowCamera::distance)
      .field("lookHeight", &FollowCamera::lookHeight)
      .field("smoothing", &FollowCamera::smoothing);
}
