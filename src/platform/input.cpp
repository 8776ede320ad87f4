// Input and screen state.
#include "platform/input.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
// Collects pointer, key and axis events into one shared state that the game polls during the
// frame. Feeding calls update both the lasting state (held keys, touches, mouse position) and the
// edges of this frame (down, up, wheel, deltas). endFrame then clears the edges and drops finished
// touches, so it must run after the game has read them. Finger 0 also drives the mouse fields.
struct State {
  std::vector<Touch> touches;
  std::set<std::string> held, down, up;
  bool mouseHeld = false, mouseDown = false, mouseUp = false;
  Vec2 mouse{0};
  std::map<std::string, float> axes;
  bool overUI = false;
  std::vector<int> endedThisFrame;
  float wheel = 0;
};
State& st() {
  static State s;
  return s;
}
Touch* touchOf(int finger) {
  for (auto& t : st().touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}
ScreenOrientation gOrientation = ScreenOrientation::Landscape;
bool gOrientationChanged = false;
}  // namespace

int Input::touchCount() { return int(st().touches.size()); }
// Throws std::out_of_range for an index outside 0..touchCount() - 1.
Touch Input::getTouch(int i) { return st().touches.at(size_t(i)); }
const std::vector<Touch>& Input::touches() { return st().touches; }
Vec2 Input::mousePosition() { return st().mouse; }
bool Input::getMouseButton(int b) { return b == 0 && st().mouseHeld; }
bool Input::getMouseButtonDown(int b) { return b == 0 && st().mouseDown; }
bool Input::getMouseButtonUp(int b) { return b == 0 && st().mouseUp; }
bool Input::getKey(const std::string& k) { return st().held.count(k) > 0; }
bool Input::getKeyDown(const std::string& k) { return st().down.count(k) > 0; }
bool Input::getKeyUp(const std::string& k) { return st().up.count(k) > 0; }
std::vector<std::string> Input::keysDown() { return {st().down.begin(), st().down.end()}; }
void Input::consumeKey(const std::string& k) {
  // With the key gone from `held` as well, its later release finds nothing to erase and gives no
  // up edge.
  st().down.erase(k);
  st().held.erase(k);
}
float Input::wheel() { return st().wheel; }
void Input::addWheel(float notches) { st().wheel += notches; }
float Input::axis(const std::string& name) {
  auto it = st().axes.find(name);
  return it == st().axes.end() ? 0.f : it->second;
}
namespace {
bool gTiltSensor = false;
}
bool Input::hasTiltSensor() { return gTiltSensor; }
void Input::setTiltSensor(bool on) { gTiltSensor = on; }
bool Input::pointerOverUI() { return st().overUI; }
void Input::setPointerOverUI(bool on) { st().overUI = on; }

void Input::pointerDown(int finger, Vec2 pos) {
  auto& s = st();
  // A finger that is already listed starts again in its own entry, so no finger is listed twice.
  if (Touch* t = touchOf(finger)) {
    t->position = pos;
    t->phase = TouchPhase::Began;
  } else {
    s.touches.push_back({finger, pos, Vec2(0), TouchPhase::Began, 0});
  }
  if (finger == 0) {
    s.mouse = pos;
    s.mouseHeld = true;
    s.mouseDown = true;
  }
}

void Input::pointerMove(int finger, Vec2 pos) {
  auto& s = st();
  if (Touch* t = touchOf(finger)) {
    // Adds up over the frame: moves from x = 10 to 13 and then 18 leave a delta of 8.
    t->deltaPosition += pos - t->position;
    t->position = pos;
    // A touch that began this frame stays Began even if it moves, or readers would miss its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  }
  if (finger == 0) s.mouse = pos;
}

void Input::pointerUp(int finger, Vec2 pos) {
  auto& s = st();
  if (Touch* t = touchOf(finger)) {
    t->deltaPosition += pos - t->position;
    t->position = pos;
    // The entry stays listed until endFrame so that the game can see the release.
    t->phase = TouchPhase::Ended;
  }
  if (finger == 0) {
    s.mouse = pos;
    s.mouseHeld = false;
    s.mouseUp = true;
  }
}

void Input::keyDown(const std::string& k) {
  // Only a key not yet held gives a down edge, so keyboard auto-repeat adds none.
  if (st().held.insert(k).second) st().down.insert(k);
}
void Input::keyUp(const std::string& k) {
  if (st().held.erase(k)) st().up.insert(k);
}
void Input::setAxis(const std::string& name, float v) { st().axes[name] = v; }

void Input::endFrame() {
  auto& s = st();
  s.down.clear();
  s.up.clear();
  s.mouseDown = s.mouseUp = false;
  s.wheel = 0;
  // Finished touches go before the loop below marks the rest Stationary; the other way round, the
  // Ended mark would be lost and they would stay listed.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                  s.touches.end());
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }
  // Cleared only here, so the frame of the release still counts as over the UI.
  if (!s.mouseHeld) s.overUI = false;
}

// The tilt sensor flag and the orientation live outside State and are kept.
void Input::reset() { st() = State(); }

int Screen::width = 1280;
int Screen::height = 720;
int Screen::targetFrameRate = 60;
bool Screen::neverSleep = false;
ScreenOrientation Screen::orientation() { return gOrientation; }
void Screen::setOrientation(ScreenOrientation o) {
  if (o == gOrientation) return;
  gOrientation = o;
  gOrientationChanged = true;
}
bool Screen::orientationChanged(bool clear) {
  bool c = gOrientationChanged;
  if (clear) gOrientationChanged = false;
  return c;
}
