// Follow camera.
#include "driving/Orbit.h"

#include <cmath>

#include "driving/TrainController.h"
#include "platform/input.h"
#include "platform/interpolation.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"

// Places the camera behind an anchor object and turns it to look there. On each LateUpdate the
// controller's camCount picks the anchor, and only view 0 reads swipes, which change the shared
// height and rot_offset. Those two give the wanted height and heading, and the camera closes part
// of the gap each frame. Start must run first, as it sets the touch area and finds the anchors.
Orbit* Orbit::instance = nullptr;

namespace {
float lerpAngle(float a, float b, float t) {
  // Takes the short way round: from 350 to 10 the difference of -340 becomes 20, so halfway is
  // 360. The result may lie outside 0 to 360, which does no harm to a rotation.
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d * clamp01(t);
}
}  // namespace

void Orbit::findAnchors() {
  startPos = World::find("CamPos");
  driverPos = World::find("DriverPos");
  sidePos = World::find("SidePos");
  topPos = World::find("TopPos");
}

void Orbit::Start() {
  becomeInstance(instance);
  float w = float(Screen::width), h = float(Screen::height);
  // Swipes must begin inside this box, clear of the screen edges: on a 1000 by 600 screen, x from
  // 250 to about 631 and y from 120 to 500.
  x_point = w * 0.25f;
  y_point = h / 5;
  width_point = w - w / 2.71f;
  height_point = h - h / 6;
  height = 3.5f;
  distance = 10;
  damp_height = 2;
  damp_rotation = 3;
  findAnchors();
  player = startPos;
}

void Orbit::swipe() {
  if (isrotateCam) {
    height = 6;
    rot_offset.y += 0.5f;
  }
  if (Input::touchCount() == 1) {
    Touch t = Input::getTouch(0);
    if (t.phase == TouchPhase::Began && t.position.x > x_point && t.position.x < width_point &&
        t.position.y > y_point && t.position.y < height_point) {
      touch_initialPos = Vec3(t.position, 0);
      isScreenTouched = true;
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      isScreenTouched = false;
    }
    if (isScreenTouched) {
      x_diff = t.position.x - touch_initialPos.x;
      y_diff = t.position.y - touch_initialPos.y;
      // Moving the reference point along makes each difference that of one frame, not of the whole
      // swipe.
      touch_initialPos = Vec3(t.position, 0);
      if (std::fabs(x_diff) > 0.001f) offsetX = x_diff * sensitivity;
      if (std::fabs(y_diff) > 0.001f) offsetY = y_diff * sensitivity;
    }
  } else {
    isScreenTouched = false;
  }
  // The offsets fade by a tenth per frame, so the view glides on after a swipe. A single 20 pixel
  // move sets offsetX to 2 and turns the view 1.8 degrees, then 1.62, nearing 18 in all.
  offsetX *= 0.9f;
  offsetY *= 0.9f;
  rot_offset.y -= offsetX;
  rot_offset.x = 0;
  height = std::clamp(height - offsetY, 3.5f, 10.f);
}

void Orbit::LateUpdate() {
  TrainController* tc = TrainController::instance;
  int cam = tc ? tc->camCount : 0;
  // The anchors belong to the train; a train switched on later is found again.
  if (!startPos || startPos->destroyed()) findAnchors();
  // An unlisted camCount keeps the previous anchor. The height last set by swiping carries over
  // into the other views.
  switch (cam) {
    case 0:
      player = startPos;
      swipe();
      break;
    case 1:
      player = driverPos;
      rot_offset.y = 0;
      break;
    case 2:
      player = sidePos;
      rot_offset.y = 15;
      break;
    case 3:
      player = topPos;
      rot_offset.y = 0;
      break;
    default:
      break;
  }
  if (!player) return;
  Transform& anchor = player->transform;
  // The camera follows the anchor where it is drawn, so the train stays still in the view
  // between physics steps.
  Vec3 a = Interpolation::drawnPosition(anchor);
  float wantedHeading = eulerFromQuat(Interpolation::drawnRotation(anchor)).y - rot_offset.y;
  float wantedHeight = a.y + height;
  Vec3 cur = transform().position();
  float dt = Time::deltaTime;
  // A share of the gap, not a fixed step: at 60 frames a second height closes about 3 percent per
  // frame and heading 5. lerpClamped and clamp01 keep a long frame from overshooting.
  float newHeight = lerpClamped(cur.y, wantedHeight, damp_height * dt);
  float newHeading = lerpAngle(transform().eulerAngles().y, wantedHeading, damp_rotation * dt);
  // Only the heading is used, so the anchor's pitch and roll never swing the camera; the damped
  // height then replaces y.
  Vec3 pos = a + glm::angleAxis(glm::radians(newHeading), Vec3(0, 1, 0)) * Vec3(0, 0, -distance);
  pos.y = newHeight;
  transform().setPosition(pos);
  transform().lookAt(a);
}

void Orbit::describe(Describe<Orbit>& d) {
  d.field("player", &Orbit::player)
      .field("height", &Orbit::height, 3.5f)
      .field("distance", &Orbit::distance, 10.f)
      .field("x_point", &Orbit::x_point)
      .field("y_point", &Orbit::y_point)
      .field("width_point", &Orbit::width_point)
      .field("height_point", &Orbit::height_point)
      .field("isScreenTouched", &Orbit::isScreenTouched, false)
      .field("touch_initialPos", &Orbit::touch_initialPos)
      .field("x_diff", &Orbit::x_diff)
      .field("y_diff", &Orbit::y_diff)
      .field("offsetX", &Orbit::offsetX)
      .field("offsetY", &Orbit::offsetY)
      .field("sensitivity", &Orbit::sensitivity, 0.1f)
      .field("rot_offset", &Orbit::rot_offset)
      .field("damp_height", &Orbit::damp_height, 2.f)
      .field("damp_rotation", &Orbit::damp_rotation, 3.f)
      .field("isrotateCam", &Orbit::isrotateCam, false)
      .field("startPos", &Orbit::startPos)
      .field("driverPos", &Orbit::driverPos)
      .field("sidePos", &Orbit::sidePos)
      .field("topPos", &Orbit::topPos);
}
