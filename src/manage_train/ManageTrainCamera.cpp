// Camera framing.
#include "manage_train/ManageTrainCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui_system.h"

namespace {
// The corners of the network's box, on the ground and at the height of its tallest things.
std::vector<Vec3> corners(const Vec3& c, const Vec2& e, float h) {
  std::vector<Vec3> out;
  for (float y : {0.f, h})
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) out.push_back(c + Vec3(sx * e.x, y, sz * e.y));
  return out;
}
}  // namespace

void ManageTrainCamera::Awake() { LateUpdate(); }

float ManageTrainCamera::frame(float heading, float aspect, bool apply) {
  // A tall window looks down more steeply: the network's depth then takes more of the height
  // that the width leaves over, instead of a band of empty ground above and below it.
  float down = aspect < 1 ? std::min(80.f, pitch + (1 - aspect) * tallPitchGain) : pitch;
  Quat rot = quatFromEuler(Vec3(down, heading, 0));
  Vec3 fwd = rot * Vec3(0, 0, 1), up = rot * Vec3(0, 1, 0), right = rot * Vec3(1, 0, 0);
  float ty = std::tan(glm::radians(baseFov) / 2), tx = ty * aspect;
  // The usable band of the picture, in tangents of the view angle: a banner advert takes the
  // top of the window and the overlay's canvas the rest, which keeps its strips at the top and
  // bottom; a little room stays free all round.
  float banner = bannerShare_;
  float yLo = -ty * (1 - 2 * bottomBand * (1 - banner)), yHi = ty * (1 - 2 * (banner + topBand * (1 - banner)));
  float room = 0.96f;
  auto pts = corners(centre, extent, height);
  struct Span {
    float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
    bool ahead = true;
  };
  auto span = [&](const Vec3& eye) {
    Span s;
    for (const Vec3& p : pts) {
      Vec3 d = p - eye;
      float z = glm::dot(d, fwd);
      if (z <= 0.1f) {
        s.ahead = false;
        return s;
      }
      float x = glm::dot(d, right) / z, y = glm::dot(d, up) / z;
      s.lo = std::min(s.lo, y), s.hi = std::max(s.hi, y);
      s.left = std::min(s.left, x), s.right = std::max(s.right, x);
    }
    return s;
  };
  // The camera backs away from the network's middle along its view until every corner fits.
  float dist = 0.5f * std::max({extent.x, extent.y, 1.f});
  for (int it = 0; it < 400; ++it) {
    Span s = span(centre - fwd * dist);
    if (s.ahead && s.hi - s.lo <= (yHi - yLo) * room && s.right - s.left <= 2 * tx * room) break;
    dist *= 1.02f;
  }
  if (apply) {
    // Then it moves sideways so that the picture of the network sits in the middle of the band.
    Vec3 eye = centre - fwd * dist;
    Span s = span(eye);
    eye += up * (((s.lo + s.hi) - (yLo + yHi)) / 2 * dist) + right * ((s.left + s.right) / 2 * dist);
    transform().setPosition(eye);
    transform().setRotation(rot);
    yaw = heading;
    // Nothing in view comes nearer than a good part of that distance (the network lies around
    // it, seen from high above): a near plane out there keeps the depth fine enough that the
    // field does not flicker through the ground a few centimetres beneath it, far away as the
    // camera stands in a tall window.
    if (auto* cam = gameObject()->getComponent<Camera>()) cam->nearClipPlane = std::max(0.3f, dist * 0.2f);
  }
  return dist;
}

void ManageTrainCamera::LateUpdate() {
  auto* cam = gameObject()->getComponent<Camera>();
  if (!cam || Screen::height <= 0 || Screen::width <= 0) return;
  float w = float(Screen::width), h = float(Screen::height);
  float banner = Ads::bannerShown() ? std::min(0.5f, UILayout::bannerHeight(w, h) / h) : 0.f;
  if (Screen::width == framedWidth_ && Screen::height == framedHeight_ && banner == bannerShare_) return;
  framedWidth_ = Screen::width;
  framedHeight_ = Screen::height;
  bannerShare_ = banner;
  cam->fieldOfView = baseFov;
  float aspect = float(Screen::width) / float(Screen::height);
  // In a tall window, look along the long side when that brings the network closer.
  float heading = 0;
  if (aspect < 1 && frame(90, aspect, false) < frame(0, aspect, false) * 0.9f) heading = 90;
  frame(heading, aspect, true);
}

void ManageTrainCamera::describe(Describe<ManageTrainCamera>& d) {
  d.field("baseFov", &ManageTrainCamera::baseFov, 40.f)
      .field("pitch", &ManageTrainCamera::pitch, 50.f)
      .field("tallPitchGain", &ManageTrainCamera::tallPitchGain, 40.f)
      .field("centre", &ManageTrainCamera::centre)
      .field("extent", &ManageTrainCamera::extent)
      .field("height", &ManageTrainCamera::height, 3.f)
      .field("topBand", &ManageTrainCamera::topBand, 0.14f)
      .field("bottomBand", &ManageTrainCamera::bottomBand, 0.1f)
      .field("yaw", &ManageTrainCamera::yaw, 0.f);
}
