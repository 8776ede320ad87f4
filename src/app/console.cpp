// The automation console's commands.
#include "app/console.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

namespace {
// Held inside a function so that it is made on first use, whichever code registers a command
// first. One name may have several handlers.
std::map<std::string, std::vector<Console::Handler>>& extra() {
  static std::map<std::string, std::vector<Console::Handler>> m;
  return m;
}

// One word from `i` on: a run of non-blanks, or a text in double quotes (a path such as
// "Main Camera/Rig"), given without its quotes. Leaves `i` after it.
std::string nextWord(const std::string& line, size_t& i) {
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  std::string w;
  // A quote that is never closed takes the rest of the line. For "Main Camera/Rig" in quotes at
  // the start of a line, the closing quote is at 16, the word is the 15 characters between, and i
  // moves to 17.
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    if (close == std::string::npos) close = line.size();
    w = line.substr(i + 1, close - i - 1);
    i = std::min(line.size(), close + 1);
    return w;
  }
  while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
  return w;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // The end is tested here and not by an empty word, because a pair of quotes with nothing
    // between them is a real, empty argument.
    if (i >= line.size()) return out;
    out.push_back(nextWord(line, i));
  }
}

// The rest of the line after the first n words (texts with spaces).
std::string restAfter(const std::string& line, int n) {
  // Skips with nextWord, as words() does, so both count a quoted path as one word. What is left
  // keeps its inner blanks and its quotes. When the line has no more than n words the result is
  // empty.
  size_t i = 0;
  for (int k = 0; k < n; ++k) nextWord(line, i);
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  return line.substr(i);
}

// Each command is answered with one line, so line breaks inside texts and messages must not reach
// the reply.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// The whole text must be the number: "12x" and an empty text are refused, and so are "nan", "inf"
// and values too large for a double, which strtod would otherwise accept or turn into infinity.
bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && !s.empty() && std::isfinite(out);
}

// Limits of what one command may ask for, checked before any conversion or arithmetic.
constexpr double kMaxFrames = 1000000;    // about 4.6 hours of frames at 60 a second
constexpr double kMaxSeconds = 20000;     // game seconds stepped by one command
constexpr double kMaxTimeScale = 100;
constexpr double kMaxCoordinate = 100000;  // pixels

bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// The y axis is turned over for Input and the layout: in a window 720 pixels high, y = 20 becomes
// 700.
Vec2 screenPoint(double x, double y) {
  // Console coordinates are window pixels from the top left, as in a screenshot.
  return Vec2(float(x), float(Screen::height - y));
}

// The object's own text wins; otherwise the first direct child with one is used. Deeper
// descendants are not searched. Both the reply of get and the captions that press compares come
// from here.
Text* textOf(GameObject* o) {
  if (auto* t = o->getComponent<Text>()) return t;
  for (auto* c : o->children())
    if (auto* t = c->getComponent<Text>()) return t;
  return nullptr;
}

// An object by its path or a tail of it. A tail that several objects end in (the same panel
// once per level, say) names the one of them that is active, if only one is.
GameObject* objectAt(const std::string& path) {
  GameObject* o = World::resolvePath(path, true);
  return o ? o : World::resolvePath(path, false);
}

// Called once objectAt has found nothing, to tell a path that fits several objects from one that
// fits none.
std::string noObject(const std::string& path) {
  size_t n = World::matchPath(path, true).tails;
  if (n > 1) return "error " + std::to_string(n) + " objects end in '" + path + "': give more of the path";
  return "error no object '" + path + "'";
}
}  // namespace

// Handlers of one name are kept in the order they were added, which is the order execute asks them
// in.
void Console::addCommand(const std::string& name, Handler h) { extra()[name].push_back(std::move(h)); }

// Stops early once the engine is asked to quit, so a caller cannot count on all n frames having
// run.
void Console::stepFrames(int n) {
  for (int i = 0; i < n && !Engine::quitRequested(); ++i) Engine::frame(frameTime_);
}

void Console::stepSeconds(double s) {
  // Measured in unscaled time, so that a time scale of 0 does not keep the loop from ending. The
  // small slack saves an extra frame when the summed frame times land just under the target.
  double end = Time::unscaledTime + s - 1e-9;
  while (Time::unscaledTime < end && !Engine::quitRequested()) Engine::frame(frameTime_);
}

// Runs one line and returns one reply that starts with "ok" or "error". Built-in commands are
// compared first, so an added command cannot replace one of them. An exception thrown on the way
// becomes an error reply, and the console carries on.
std::string Console::execute(const std::string& rawLine) {
  std::string line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  auto a = words(line);
  if (a.empty()) return "error empty command";
  const std::string& cmd = a[0];
  try {
    if (cmd == "scene") return "ok " + World::activeSceneName();
    if (cmd == "load") {
      if (a.size() != 2) return "error usage: load NAME";
      // Asked before loading, so that a misspelt name leaves the current scene as it is.
      if (!World::sceneExists(a[1]))
        return "error " + oneLine(World::sceneProblem().empty() ? "no scene named '" + a[1] + "'" : World::sceneProblem());
      World::loadScene(a[1]);
      // The load is completed by running frames, so they are stepped until nothing is pending, 600
      // at most.
      for (int i = 0; i < 600 && World::loadPending(); ++i) stepFrames(1);
      // The name alone proves nothing when the active scene is loaded again, since it matches even
      // after a failure; the load error is checked as well.
      if (World::activeSceneName() != a[1] || !World::lastLoadError().empty())
        return "error " + oneLine(World::lastLoadError().empty() ? "scene did not become active" : World::lastLoadError());
      return "ok";
    }
    if (cmd == "frames") {
      double n;
      if (a.size() != 2 || !parseNumber(a[1], n) || n != std::floor(n)) return "error usage: frames N";
      // The range is checked before the conversion to int, which is undefined for a double that
      // does not fit.
      if (!inRange(n, 0, kMaxFrames)) return "error frames takes 0 to " + std::to_string(int(kMaxFrames)) + " frames";
      stepFrames(int(n));
      return "ok";
    }
    if (cmd == "seconds") {
      double s;
      if (a.size() != 2 || !parseNumber(a[1], s)) return "error usage: seconds S";
      if (!inRange(s, 0, kMaxSeconds)) return "error seconds takes 0 to " + std::to_string(int(kMaxSeconds)) + " seconds";
      stepSeconds(s);
      return "ok";
    }
    if (cmd == "press") {
      if (a.size() < 2) return "error usage: press NAME";
      // The name is the raw rest of the line, so "press Play Now" needs no quotes; quotes that are
      // given count as part of the name.
      return press(restAfter(line, 1));
    }
    if (cmd == "tree") return tree(a.size() > 1 ? restAfter(line, 1) : "");
    if (cmd == "get") return get(a);
    if (cmd == "set") return set(a, line);
    if (cmd == "call") return call(a, line);
    if (cmd == "pref") return pref(a, line);
    if (cmd == "timescale") {
      if (a.size() == 2) {
        double v;
        if (!parseNumber(a[1], v)) return "error usage: timescale [VALUE]";
        if (!inRange(v, 0, kMaxTimeScale)) return "error timescale takes 0 to " + std::to_string(int(kMaxTimeScale));
        Time::timeScale = float(v);
        return "ok";
      }
      std::ostringstream o;
      o << Time::timeScale;
      return "ok " + o.str();
    }
    if (cmd == "key") {
      // A key name may hold spaces ("Left Shift", "Pad A"): everything before down|up is the name.
      if (a.size() < 3 || (a.back() != "down" && a.back() != "up")) return "error usage: key NAME down|up";
      std::string name = a[1];
      // Stops before the last word: "key Left Shift down" has four words, so only "Shift" is added
      // to "Left".
      for (size_t i = 2; i + 1 < a.size(); ++i) name += " " + a[i];
      std::string key = KeyBindings::canonicalKey(name);
      if (key.empty()) return "error '" + name + "' is not a key name";
      if (a.back() == "down") Input::keyDown(key);
      else Input::keyUp(key);
      // One frame runs with the new state before the next command is read. The key stays down
      // until "key NAME up".
      stepFrames(1);
      return "ok";
    }
    if (cmd == "axis") {
      // A gamepad axis held at a value until set again: Horizontal, Vertical (left stick),
      // Throttle and Brake (the triggers).
      double v;
      if (a.size() != 3 || !parseNumber(a[2], v) || !inRange(v, -1, 1)) return "error usage: axis NAME VALUE (-1 to 1)";
      Input::setAxis(a[1], float(v));
      stepFrames(1);
      return "ok";
    }
    if (cmd == "focus") {
      // What the window does when it loses focus or is minimised, and when it comes back.
      if (a.size() != 2 || (a[1] != "lost" && a[1] != "gained")) return "error usage: focus lost|gained";
      if (a[1] == "lost") Focus::lost();
      else Focus::gained();
      stepFrames(1);
      return "ok";
    }
    if (cmd == "bind") {
      if (a.size() == 1) {
        std::string out = "ok";
        for (auto& act : KeyBindings::actions()) out += " " + act.name + "=" + KeyBindings::keyOf(act.name);
        return out;
      }
      if (a.size() == 2 && a[1] == "reset") {
        std::string err = KeyBindings::resetAll();
        return err.empty() ? "ok" : "error " + err;
      }
      if (a.size() < 3) return "error usage: bind [ACTION KEY | reset]";
      std::string name = a[2];
      for (size_t i = 3; i < a.size(); ++i) name += " " + a[i];
      std::string err = KeyBindings::rebind(a[1], name);
      if (!err.empty()) return "error " + err;
      // The reply shows the binding that was changed: the pad button when the name is one,
      // otherwise the key.
      return "ok " + a[1] + "=" +
             (KeyBindings::isPadButton(KeyBindings::canonicalKey(name)) ? KeyBindings::padOf(a[1]) : KeyBindings::keyOf(a[1]));
    }
    if (cmd == "tap") return tap(a);
    if (cmd == "drag") return drag(a);
    if (cmd == "quit") {
      quit_ = true;
      return "ok";
    }
    auto it = extra().find(cmd);
    if (it != extra().end()) {
      // The first handler to return a value answers. One that returns nothing passes the command
      // on, and when all of them do, the command counts as not available.
      for (auto& h : it->second)
        if (auto r = h(*this, a)) return oneLine(*r);
      return "error '" + cmd + "' is not available here";
    }
    return "error unknown command '" + cmd + "'";
  } catch (const std::exception& e) {
    return "error " + oneLine(e.what());
  }
}

// Collects the enabled, interactable buttons that answer to the name, by identifier, object name
// or path, and only if there are none, by caption. It then taps the first one that is on the
// screen and not covered.
std::string Console::press(const std::string& name) {
  std::vector<Clickable*> matches;
  for (Clickable* c : World::findObjectsOfType<Clickable>()) {
    if (!c->isActiveAndEnabled() || !c->interactable) continue;
    GameObject* o = c->gameObject();
    bool match = c->identifier() == name || o->name == name || o->path() == name;
    // A path tail is tried only when the name holds a slash, so a plain name can still match
    // several buttons, which are then tried in turn.
    if (!match && name.find('/') != std::string::npos) match = World::resolvePath(name, false) == o;
    if (match) matches.push_back(c);
  }
  // As a player reads it: a button by its caption, when nothing answers to the name itself.
  if (matches.empty())
    for (Clickable* c : World::findObjectsOfType<Clickable>())
      if (c->isActiveAndEnabled() && c->interactable)
        if (Text* t = textOf(c->gameObject()); t && t->text == name) matches.push_back(c);
  if (matches.empty()) return "error no active, interactable button '" + name + "'";
  // A press is a player's tap at the centre of the widget, so whatever covers it takes it. Of
  // several buttons with the name, the first that a player can reach is pressed.
  UILayout::update();
  // Keeps the reason the first match was passed over; it is returned only if no other match can be
  // pressed.
  std::string refusal;
  for (Clickable* hit : matches) {
    const UIElement* e = UILayout::elementOf(hit->gameObject());
    // Without a layout element or the UI system no pointer event could find the button, so its
    // handlers are called directly, in the order of a real tap.
    if (!e || !Engine::system("ui")) {
      hit->pointerDown();
      hit->click();
      hit->pointerUp();
      stepFrames(1);
      return "ok";
    }
    Vec2 centre = (e->min + e->max) * 0.5f;
    // The upper bounds are exclusive: in a window 1280 wide, x = 1279.5 is inside and x = 1280 is
    // not.
    if (centre.x < 0 || centre.y < 0 || centre.x >= float(Screen::width) || centre.y >= float(Screen::height)) {
      if (refusal.empty()) refusal = "error button '" + name + "' is outside the screen";
      continue;
    }
    const UIElement* top = UILayout::hitTest(centre);
    // The topmost element need not be the button itself, so the comparison is between clickables:
    // an element for which clickableOf gives this button does not cover it.
    if (UILayout::clickableOf(top) != hit) {
      if (refusal.empty())
        refusal = "error button '" + name + "' is covered by '" + (top ? top->object->path() : std::string("nothing")) + "'";
      continue;
    }
    // Press and release are given a frame each, so that the game handles them as two events.
    Input::pointerDown(0, centre);
    stepFrames(1);
    Input::pointerUp(0, centre);
    stepFrames(1);
    return "ok";
  }
  return refusal;
}

std::string Console::tree(const std::string& path) {
  std::vector<GameObject*> list;
  std::string prefix;
  if (path.empty()) {
    list = World::allObjects(false);
  } else {
    GameObject* root = World::resolvePath(path, false);
    if (!root || !root->activeInHierarchy()) return "error no active object '" + path + "'";
    for (GameObject* o : World::allObjects(false)) {
      // Walks up from each object to see whether the root is among its ancestors. The root itself
      // is therefore not listed, and an object with nothing below it gives a bare "ok".
      for (GameObject* p = o->parent(); p; p = p->parent())
        if (p == root) {
          list.push_back(o);
          break;
        }
    }
  }
  std::string out = "ok";
  bool first = true;
  // Paths are parted by semicolons, as in "ok A;A/B", because blanks may occur within a name.
  for (GameObject* o : list) {
    out += first ? " " : ";";
    out += o->path();
    first = false;
  }
  return out;
}

std::string Console::get(const std::vector<std::string>& a) {
  if (a.size() < 2 || a.size() > 3) return "error usage: get PATH [COMPONENT.FIELD]";
  GameObject* o = objectAt(a[1]);
  if (!o) return noObject(a[1]);
  if (a.size() == 2) {
    std::string r = std::string("ok active=") + (o->activeInHierarchy() ? "1" : "0");
    if (Text* t = textOf(o)) r += " text=" + oneLine(t->text);
    return r;
  }
  // Split at the first dot, so a component name cannot hold one, while the rest, further dots
  // included, is the field.
  size_t dot = a[2].find('.');
  if (dot == std::string::npos) return "error usage: get PATH COMPONENT.FIELD";
  std::string comp = a[2].substr(0, dot), field = a[2].substr(dot + 1);
  Behaviour* b = o->getComponent(comp);
  if (!b) return "error object '" + a[1] + "' has no component '" + comp + "'";
  // Enabled is a state of every Behaviour and not one of its described fields, so it is answered
  // before the field lookup; set does the same.
  if (field == "enabled") return std::string("ok ") + (b->enabled() ? "true" : "false");
  const FieldDesc* f = b->desc()->field(field);
  if (!f) return "error component '" + comp + "' has no field '" + field + "'";
  json v = f->toJson(*b);
  // Texts are given without JSON quotes, other values as compact JSON, which stays on one line.
  return "ok " + (v.is_string() ? oneLine(v.get<std::string>()) : v.dump());
}

namespace {
// Lets set assign a field that refers to another object. The path is looked up and handed over at
// once, within the call to fromJson.
class ConsoleContext : public LoadContext {
 public:
  void deferObject(const std::string& path, std::function<void(GameObject*)> set) override {
    GameObject* o = World::resolvePath(path, true);
    // Caught in set, which puts the component and field in front of the message.
    if (!o) throw FieldError("no object '" + path + "'");
    set(o);
  }
};
}  // namespace

std::string Console::set(const std::vector<std::string>& a, const std::string& line) {
  if (a.size() < 4) return "error usage: set PATH COMPONENT.FIELD VALUE";
  GameObject* o = objectAt(a[1]);
  if (!o) return noObject(a[1]);
  size_t dot = a[2].find('.');
  if (dot == std::string::npos) return "error usage: set PATH COMPONENT.FIELD VALUE";
  std::string comp = a[2].substr(0, dot), field = a[2].substr(dot + 1);
  Behaviour* b = o->getComponent(comp);
  if (!b) return "error object '" + a[1] + "' has no component '" + comp + "'";
  // Taken from the raw line, so a value may hold blanks, as JSON arrays and texts do.
  std::string text = restAfter(line, 3);
  if (field == "enabled") {
    // Any text other than "1" or "true" disables the component.
    b->setEnabled(text == "1" || text == "true");
    return "ok";
  }
  const FieldDesc* f = b->desc()->field(field);
  if (!f) return "error component '" + comp + "' has no field '" + field + "'";
  json v;
  try {
    // The value is read as JSON first: 5 is a number, true a boolean and "5" in quotes a text.
    // What does not parse, such as Hello world, is taken as the text it is.
    v = json::parse(text);
  } catch (...) {
    v = text;  // a bare text
  }
  // The field's present value tells its type. A boolean field takes 0 and 1 as false and true.
  if (v.is_number_integer() && f->toJson(*b).is_boolean()) v = v.get<int>() != 0;
  // A text field given 42 gets the characters "42", not the number that the parser made of them.
  if (f->toJson(*b).is_string() && !v.is_string()) v = text;
  ConsoleContext ctx;
  try {
    f->fromJson(*b, v, ctx);
  } catch (const FieldError& e) {
    return "error " + comp + "." + field + ": " + e.what();
  }
  return "ok";
}

std::string Console::call(const std::vector<std::string>& a, const std::string& line) {
  if (a.size() < 3) return "error usage: call PATH COMPONENT.OPERATION [ARG]";
  GameObject* o = objectAt(a[1]);
  if (!o) return noObject(a[1]);
  size_t dot = a[2].find('.');
  if (dot == std::string::npos) return "error usage: call PATH COMPONENT.OPERATION [ARG]";
  Behaviour* b = o->getComponent(a[2].substr(0, dot));
  if (!b) return "error object '" + a[1] + "' has no component '" + a[2].substr(0, dot) + "'";
  // The argument is the rest of the line after the operation, blanks included, or an empty text
  // when none is given.
  if (!b->callOperation(a[2].substr(dot + 1), restAfter(line, 3))) return "error no operation '" + a[2] + "'";
  return "ok";
}

// A value the store could not write is kept in memory and written later; the answer says so.
static std::string notSaved(const std::string& key) {
  return "error '" + key + "' was not saved to the progress store (kept in memory and saved when it allows)";
}

std::string Console::pref(const std::vector<std::string>& a, const std::string& line) {
  if (a.size() == 3 && a[1] == "get") {
    // The kind is asked first, so each value is read as the type it was stored with and a missing
    // key is reported as absent, not as a default.
    switch (Prefs::store().kindOf(a[2])) {
      case Store::Kind::Int: return "ok int " + std::to_string(Prefs::getInt(a[2]));
      case Store::Kind::Text: return "ok text " + oneLine(Prefs::getString(a[2]));
      default: return "ok absent";
    }
  }
  if (a.size() >= 4 && a[1] == "set") {
    if (a[3] == "int") {
      double n;
      // The bounds are those of a 32-bit int, tested while the value is still a double: 2147483647
      // is taken, 2147483648 is refused before the conversion could overflow.
      if (a.size() != 5 || !parseNumber(a[4], n) || n != std::floor(n) || n < -2147483648.0 || n > 2147483647.0)
        return "error usage: pref set KEY int N";
      return Prefs::setInt(a[2], int(n)) ? "ok" : notSaved(a[2]);
    }
    if (a[3] == "text") {
      // Four words are enough here, so "pref set KEY text" with nothing after it stores an empty
      // text.
      return Prefs::setString(a[2], restAfter(line, 4)) ? "ok" : notSaved(a[2]);
    }
  }
  return "error usage: pref get KEY | pref set KEY int N | pref set KEY text T";
}

std::string Console::tap(const std::vector<std::string>& a) {
  double x, y;
  if (a.size() != 3 || !parseNumber(a[1], x) || !parseNumber(a[2], y)) return "error usage: tap X Y";
  // Points outside the window are allowed within the limit, so a tap that misses everything can be
  // tried too.
  if (!inRange(x, -kMaxCoordinate, kMaxCoordinate) || !inRange(y, -kMaxCoordinate, kMaxCoordinate))
    return "error tap takes pixels within " + std::to_string(int(kMaxCoordinate)) + " of the window";
  Vec2 p = screenPoint(x, y);
  Input::pointerDown(0, p);
  stepFrames(1);
  Input::pointerUp(0, p);
  stepFrames(1);
  return "ok";
}

std::string Console::drag(const std::vector<std::string>& a) {
  double x1, y1, x2, y2, s;
  if (a.size() != 6 || !parseNumber(a[1], x1) || !parseNumber(a[2], y1) || !parseNumber(a[3], x2) ||
      !parseNumber(a[4], y2) || !parseNumber(a[5], s))
    return "error usage: drag X1 Y1 X2 Y2 S";
  for (double v : {x1, y1, x2, y2})
    if (!inRange(v, -kMaxCoordinate, kMaxCoordinate))
      return "error drag takes pixels within " + std::to_string(int(kMaxCoordinate)) + " of the window";
  if (!inRange(s, 0, 600)) return "error drag takes 0 to 600 seconds";
  Vec2 p1 = screenPoint(x1, y1), p2 = screenPoint(x2, y2);
  Input::pointerDown(0, p1);
  stepFrames(1);
  // One move per frame: 0.5 seconds at 60 frames a second make 30 steps. Rounding absorbs a
  // quotient such as 29.9999, and the minimum of 1 makes a drag of 0 seconds still move to its
  // end.
  int steps = std::max(1, int(std::round(s / frameTime_)));
  for (int i = 1; i <= steps; ++i) {
    // Runs from 1/steps to exactly 1, so the pointer has reached the end point before it is
    // released there.
    float t = float(i) / float(steps);
    Input::pointerMove(0, p1 + (p2 - p1) * t);
    stepFrames(1);
  }
  Input::pointerUp(0, p2);
  stepFrames(1);
  return "ok";
}

int runConsole(float frameTime) {
  Console c(frameTime);
  std::string line;
  // The quit flag is tested before reading, so "quit" ends the loop without waiting for another
  // line. The end of the input ends it as well.
  while (!c.quitRequested() && std::getline(std::cin, line)) {
    // Blank lines get no reply, so a program that drives the console must not wait for one.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // endl flushes, so a program reading through a pipe gets each reply before it sends the next
    // command.
    std::cout << c.execute(line) << std::endl;
    // The game itself may ask to quit during a command; the reply to that command has been written
    // by then.
    if (Engine::quitRequested()) break;
  }
  return 0;
}
