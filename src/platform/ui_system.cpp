// Canvas layout (anchors, pivots, sizes and object scale), topmost-first hit-testing and the
// routing of touches to buttons, toggles and levers.
#include "platform/ui_system.h"

#include "platform/key_capture.h"
#include "platform/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace {
// Rebuilt by each UILayout::update, parents before children and lower canvases before higher ones.
// elementOf and hitTest hand out pointers into it, so none may be kept past the next update.
std::vector<UIElement> gElements;

// A map from a node's local canvas units to screen pixels: p -> offset + scale * p.
struct Map {
  Vec2 offset{0};
  Vec2 scale{1};
  Vec2 apply(Vec2 p) const { return offset + scale * p; }
};

bool horizontal(const Scrollbar* s) {
  return s->direction == LeverDirection::LeftToRight || s->direction == LeverDirection::RightToLeft;
}
// Positions grow rightwards and upwards, so these two directions put value 0 at the right or top
// end and need the value flipped.
bool reversed(const Scrollbar* s) {
  return s->direction == LeverDirection::RightToLeft || s->direction == LeverDirection::TopToBottom;
}

// A lever's handle spans `handleSize` of the track, placed by `value` along the direction.
void placeHandle(const Scrollbar& s) {
  UIRect* h = s.handle;
  float size = clamp01(s.handleSize);
  float v = reversed(&s) ? 1 - clamp01(s.value) : clamp01(s.value);
  // The low edge moves over what the handle leaves free, so the handle stays inside the track.
  // With handleSize 0.2, value 0.5 gives 0.4 to 0.6 and value 1 gives 0.8 to 1.
  float lo = v * (1 - size);
  int ax = horizontal(&s) ? 0 : 1;
  h->anchorMin[ax] = lo;
  h->anchorMax[ax] = lo + size;
  h->anchorMin[1 - ax] = 0;
  h->anchorMax[1 - ax] = 1;
}

// A slider's fill spans from its start to the value; its handle is centred on the value.
void placeSlider(const Slider& s) {
  int ax = s.horizontal() ? 0 : 1;
  float t = s.normalized();
  if (UIRect* f = s.fill) {
    bool back = s.direction == LeverDirection::RightToLeft || s.direction == LeverDirection::TopToBottom;
    // Here t is a place on the track counted from the left or bottom, whatever the direction. At t
    // = 0.3 a reversed slider fills 0.3 to 1, the others 0 to 0.3.
    f->anchorMin[ax] = back ? t : 0;
    f->anchorMax[ax] = back ? 1 : t;
    f->anchorMin[1 - ax] = 0;
    f->anchorMax[1 - ax] = 1;
  }
  if (UIRect* h = s.handle) {
    // Equal anchors give the handle no stretch along the track, so its length there comes from
    // sizeDelta alone. The middle pivot and zero offset then centre it on t.
    h->anchorMin[ax] = h->anchorMax[ax] = t;
    h->anchorMin[1 - ax] = 0;
    h->anchorMax[1 - ax] = 1;
    h->pivot = Vec2(0.5f);
    h->anchoredPosition = Vec2(0);
  }
}

// The turn about the screen's z axis that a local rotation gives, in radians.
float zTurn(const Quat& q) { return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)); }

bool gTall = false;  // the window is taller than wide: portrait rectangles apply

// How far a held button and what it carries sink, in reference pixels.
constexpr float kPressDepth = 4;

// What a component is to the layout, found once per component instead of cast every frame.
enum Kind : int16_t {
  // Separate bits, because one component can be several kinds: a Button is also a Clickable. A new
  // bit must stay below 1 << 15, or the int16_t would turn negative and read as not yet worked
  // out.
  kRect = 1 << 0,
  kLever = 1 << 1,
  kSlider = 1 << 2,
  kPortrait = 1 << 3,
  kList = 1 << 4,
  kImage = 1 << 5,
  kText = 1 << 6,
  kClickable = 1 << 7,
  kParticles = 1 << 8,
  kCanvas = 1 << 9,
  kButton = 1 << 10,
};

int16_t kindsOf(Behaviour* b) {
  // Negative means not worked out yet. Zero is a valid cached answer, for a component the layout
  // has no use for, and spares it the casts next time.
  if (b->uiKinds_ < 0) {
    int k = 0;
    if (dynamic_cast<UIRect*>(b)) k |= kRect;
    if (dynamic_cast<Scrollbar*>(b)) k |= kLever;
    if (dynamic_cast<Slider*>(b)) k |= kSlider;
    if (dynamic_cast<PortraitRect*>(b)) k |= kPortrait;
    if (dynamic_cast<ScrollList*>(b)) k |= kList;
    if (dynamic_cast<Image*>(b)) k |= kImage;
    if (dynamic_cast<Text*>(b)) k |= kText;
    if (dynamic_cast<Clickable*>(b)) k |= kClickable;
    if (dynamic_cast<ParticleSystem*>(b)) k |= kParticles;
    if (dynamic_cast<Canvas*>(b)) k |= kCanvas;
    if (dynamic_cast<Button*>(b)) k |= kButton;
    b->uiKinds_ = int16_t(k);
  }
  return b->uiKinds_;
}

// The layout's components of one object: the first of each kind, and the first switched-on one
// of each kind that draws or takes taps.
struct Parts {
  UIRect* rect = nullptr;
  Scrollbar* lever = nullptr;
  Slider* slider = nullptr;
  PortraitRect* portrait = nullptr;
  ScrollList* list = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  Clickable* clickable = nullptr;
  ParticleSystem* particles = nullptr;
};

template <class T>
void takeFirst(T*& slot, Behaviour* b) {
  // The caller has tested the kind bit, which was set by a dynamic_cast to the same type, so the
  // static_cast holds.
  if (!slot) slot = static_cast<T*>(b);
}

Parts partsOf(const GameObject* o) {
  Parts p;
  for (auto& c : o->components()) {
    Behaviour* b = c.get();
    int16_t k = kindsOf(b);
    if (!k) continue;
    if (k & kRect) takeFirst(p.rect, b);
    if (k & kLever) takeFirst(p.lever, b);
    if (k & kSlider) takeFirst(p.slider, b);
    if (k & kPortrait) takeFirst(p.portrait, b);
    if (k & kList) takeFirst(p.list, b);
    // The kinds above are taken even when switched off: layoutNode checks the rect, portrait rect
    // and list itself, and places lever and slider handles either way. Below, a switched-off
    // component must not take the slot from a later one that is on.
    if (!b->enabled()) continue;
    if (k & kImage) takeFirst(p.image, b);
    if (k & kText) takeFirst(p.text, b);
    if (k & kClickable) takeFirst(p.clickable, b);
    if (k & kParticles) takeFirst(p.particles, b);
  }
  return p;
}

// Lays out one object and then its children, depth first. pmin and psize are the parent's
// rectangle in canvas units, and pmap turns those units into pixels. The turn and tint are handed
// down separately, as rectangles ignore both.
void layoutNode(GameObject* o, Vec2 pmin, Vec2 psize, const Map& pmap, const Canvas* canvas, bool isRoot,
                const glm::mat3& pturn, bool pturned, Color ptint) {
  if (!o->activeSelf()) return;
  const Parts parts = partsOf(o);
  UIRect* r = parts.rect;
  // Handles and fills get their anchors before the recursion below, so that as children of this
  // object they are laid out from this frame's value.
  if (auto* lever = parts.lever; lever && lever->handle) placeHandle(*lever);
  if (auto* slider = parts.slider) placeSlider(*slider);
  // Without a rectangle in use, the object fills its parent's and scales about the middle. A
  // canvas root stays like this too.
  Vec2 rmin = pmin, size = psize, pivotPos = pmin + psize * 0.5f;
  const PortraitRect* pr = gTall && !isRoot ? parts.portrait : nullptr;
  if (pr && !pr->isActiveAndEnabled()) pr = nullptr;
  auto place = [&](const auto& rr) {
    // Anchors are fractions of the parent, and sizeDelta adds to the span between them. In a
    // parent 100 wide, anchors 0 and 1, sizeDelta -20 and pivot 0.5 give size 80, pivotPos 50 and
    // rmin 10.
    Vec2 a0 = pmin + rr.anchorMin * psize, a1 = pmin + rr.anchorMax * psize;
    size = (a1 - a0) + rr.sizeDelta;
    pivotPos = a0 + (a1 - a0) * rr.pivot + rr.anchoredPosition;
    rmin = pivotPos - size * rr.pivot;
  };
  if (pr)
    place(*pr);
  else if (r && r->isActiveAndEnabled() && !isRoot)
    place(*r);
  Vec2 ls(o->transform.localScale().x, o->transform.localScale().y);
  if (pr) ls *= std::max(0.1f, pr->scale);
  // Scales about the pivot, which stays where it is. With the pivot at 50 and ls 2, the offset is
  // -50, so 50 maps to 50 and 60 to 70 before the parent's map applies.
  Map map{pmap.apply(pivotPos - pivotPos * ls), pmap.scale * ls};
  UIElement e;
  e.object = o;
  Vec2 s0 = map.apply(rmin), s1 = map.apply(rmin + size);
  // A negative scale swaps the corners, and hitTest needs min below max.
  e.min = glm::min(s0, s1);
  e.max = glm::max(s0, s1);
  e.scale = std::fabs(map.scale.y);
  e.canvas = canvas;
  e.turn = pturn;
  e.turned = pturned;
  if (float a = zTurn(o->transform.localRotation()); !isRoot && std::fabs(a) > 1e-5f) {
    Vec2 p = map.apply(pivotPos);
    float c = std::cos(a), s = std::sin(a);
    // About the pivot: move it to the origin, turn, move it back (column-major).
    glm::mat3 t(1.f), r(1.f), back(1.f);
    t[2] = glm::vec3(-p, 1);
    r[0] = glm::vec3(c, s, 0);
    r[1] = glm::vec3(-s, c, 0);
    back[2] = glm::vec3(p, 1);
    // Read from right to left: the object's own turn comes first, then those of its parents.
    e.turn = pturn * back * r * t;
    e.turned = true;
  }
  e.image = parts.image;
  e.text = parts.text;
  e.clickable = parts.clickable;
  e.particles = parts.particles;
  // A clickable takes hits without any raycastTarget. One that is not interactable does so too,
  // and thus still covers what lies beneath it.
  e.hittable = (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget) || e.clickable;
  e.tint = ptint;
  Color tint = ptint;
  if (auto* b = e.clickable && (kindsOf(e.clickable) & kButton) ? static_cast<Button*>(e.clickable) : nullptr) {
    if (!b->interactable) {
      // What a disabled button carries fades with it (its own picture takes disabledColor).
      tint = Color(tint.r * b->disabledColor.r, tint.g * b->disabledColor.g, tint.b * b->disabledColor.b,
                   tint.a * b->disabledColor.a);
    } else if (b->pressed) {
      // A held button sinks a little with its icon and caption; hit-tests stay where they were.
      glm::mat3 down(1.f);
      // The depth follows the widget's scale: at 1.5 pixels per unit it sinks 6 pixels. Multiplied
      // on the left, the shift comes after the turns, so a turned button also sinks straight down
      // the screen.
      down[2] = glm::vec3(0, -kPressDepth * e.scale, 1);
      e.turn = down * e.turn;
      e.turned = true;
    }
  }
  // Added before its children, so they draw over it and hitTest, which walks backwards, meets them
  // first.
  gElements.push_back(e);
  glm::mat3 turn = e.turn;
  bool turned = e.turned;
  ScrollList* list = parts.list;
  // arrange must run before shows is asked about the children. Children the list does not show get
  // no element, so they can be neither hit nor focused. A switched-off list counts as none, and
  // its children are laid out like others.
  if (list && list->enabled()) list->arrange(size.y);
  else list = nullptr;
  for (GameObject* ch : o->children())
    if (!list || list->shows(ch)) layoutNode(ch, rmin, size, map, canvas, false, turn, turned, tint);
}

// The first Canvas of an object, if any.
Canvas* canvasOf(const GameObject* o) {
  // Only the first Canvas counts: if it is switched off, a second one on the same object is not
  // considered.
  for (auto& c : o->components())
    if (kindsOf(c.get()) & kCanvas) return static_cast<Canvas*>(c.get());
  return nullptr;
}

bool drawsCanvas(const GameObject* o) {
  auto* c = canvasOf(o);
  return c && c->enabled();
}

// Where an object stands in the hierarchy: its root's place among the roots, then its place
// among its parent's children at each level down. Compares as the order of a depth-first walk.
std::vector<size_t> placeOf(const GameObject* o, const std::vector<GameObject*>& roots) {
  // Collected from the object up to its root, then reversed. The first child of the third root
  // gives {2, 0}, which sorts after its parent's {2} and before {2, 1}.
  std::vector<size_t> at;
  for (; o->parent(); o = o->parent()) {
    auto& sib = o->parent()->children();
    at.push_back(size_t(std::find(sib.begin(), sib.end(), o) - sib.begin()));
  }
  at.push_back(size_t(std::find(roots.begin(), roots.end(), o) - roots.begin()));
  std::reverse(at.begin(), at.end());
  return at;
}

// The canvases that draw, in hierarchy order: the first Canvas of an active object, switched on,
// and not inside another such canvas (which lays it out as its own widgets).
void collectCanvases(std::vector<std::pair<Canvas*, GameObject*>>& out) {
  for (Canvas* c : Canvas::switchedOn()) {
    GameObject* o = c->gameObject();
    if (o->dying_ || !o->activeInHierarchy() || canvasOf(o) != c) continue;
    bool nested = false;
    // The flag also covers a dying ancestor, whose canvases are left out along with it.
    for (GameObject* p = o->parent(); p && !nested; p = p->parent()) nested = p->dying_ || drawsCanvas(p);
    if (!nested) out.push_back({c, o});
  }
  if (out.size() < 2) return;
  const auto& roots = World::rootObjects();
  std::vector<std::pair<std::vector<size_t>, std::pair<Canvas*, GameObject*>>> placed;
  for (auto& co : out) placed.push_back({placeOf(co.second, roots), co});
  std::sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < out.size(); ++i) out[i] = placed[i].second;
}
}  // namespace

float UILayout::canvasScale(const Canvas& c, float w, float h) {
  // A reference size of zero would otherwise divide by zero below.
  float rw = std::max(1.f, c.referenceResolution.x), rh = std::max(1.f, c.referenceResolution.y);
  // The smaller ratio lets the whole reference area fit in the window; Shrink takes the larger, so
  // the canvas is never bigger than the reference.
  if (c.screenMatchMode == ScreenMatchMode::Expand) return std::min(w / rw, h / rh);
  if (c.screenMatchMode == ScreenMatchMode::Shrink) return std::max(w / rw, h / rh);
  float m = clamp01(c.matchWidthOrHeight);
  // Blends the ratios by their logarithms, so that doubling one and halving the other cancel out:
  // ratios 2 and 0.5 with m = 0.5 give 1. Both sizes must be above zero, which update ensures.
  return std::exp2((1 - m) * std::log2(w / rw) + m * std::log2(h / rh));
}

void UILayout::update() {
  gElements.clear();
  std::vector<std::pair<Canvas*, GameObject*>> canvases;
  collectCanvases(canvases);
  // Stable, so canvases with equal sortingOrder keep the hierarchy order from collectCanvases.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
  float w = float(std::max(1, Screen::width)), h = float(std::max(1, Screen::height));
  // Decided before the banner's strip is taken off, so a banner cannot switch between portrait and
  // landscape rectangles.
  gTall = h > w;
  // With the origin at the bottom left, a smaller height frees the strip at the top.
  if (Ads::bannerShown()) h = std::max(1.f, h - bannerHeight(w, h));
  for (auto& [c, o] : canvases) {
    float s = canvasScale(*c, w, h);
    Map root{Vec2(0), Vec2(s)};
    // The root is sized in canvas units: a 1280 x 720 window at scale 2 gives 640 x 360.
    layoutNode(o, Vec2(0), Vec2(w, h) / s, root, c, true, glm::mat3(1.f), false, Color(1, 1, 1, 1));
  }
}

const std::vector<UIElement>& UILayout::elements() { return gElements; }

float UILayout::bannerHeight(float width, float height) { return 90.f * std::min(width / 1280.f, height / 720.f); }

const UIElement* UILayout::elementOf(const GameObject* o) {
  for (auto& e : gElements)
    if (e.object == o) return &e;
  return nullptr;
}

const UIElement* UILayout::hitTest(Vec2 p) {
  for (auto it = gElements.rbegin(); it != gElements.rend(); ++it) {
    // A click handled earlier in the frame may have switched the object off since the layout was
    // made.
    if (!it->hittable || !it->object->activeInHierarchy()) continue;
    // The far edges are excluded, so a point on the border of two touching widgets falls in just
    // one.
    if (p.x >= it->min.x && p.x < it->max.x && p.y >= it->min.y && p.y < it->max.y) return &*it;
  }
  return nullptr;
}

Clickable* UILayout::clickableOf(const UIElement* e) {
  if (!e) return nullptr;
  // Climbs as far as the canvas's own object, so a tap on a caption reaches its button. The result
  // may be not interactable; callers check that themselves.
  for (GameObject* o = e->object; o; o = o->parent()) {
    for (auto& c : o->components())
      if (auto* k = dynamic_cast<Clickable*>(c.get()); k && k->enabled()) return k;
    if (o == e->canvas->gameObject()) break;
  }
  return nullptr;
}

bool UILayout::reachable(const Clickable* c) {
  if (!c || !c->isActiveAndEnabled() || !c->interactable) return false;
  const UIElement* e = elementOf(c->gameObject());
  // Compares clickables, not elements, so a button's own icon over its centre does not make it
  // unreachable.
  return e && clickableOf(hitTest((e->min + e->max) * 0.5f)) == c;
}

namespace {
// A press outlives the frame it began in, and its widget may be destroyed meanwhile. The pointer
// is only compared with the live ones here, so it need not be valid.
bool isLive(Clickable* c) {
  for (Clickable* k : World::findObjectsOfType<Clickable>(true))
    if (k == c) return true;
  return false;
}
}  // namespace

void UISystem::dragLever(Scrollbar* s, const Press& p, Vec2 pos) {
  const UIElement* e = UILayout::elementOf(s->gameObject());
  if (!e) return;
  int ax = horizontal(s) ? 0 : 1;
  float len = e->max[ax] - e->min[ax];
  float handle = len * clamp01(s->handleSize);
  float travel = len - handle;
  // A handle as long as its track has nowhere to go, and the division below would be by zero.
  if (travel <= 0) return;
  float centre = pos[ax] - p.grab[ax];
  // The inverse of placeHandle. On a 200 pixel track with handleSize 0.2, the handle is 40 and the
  // travel 160, so a centre 100 pixels along gives (100 - 20) / 160 = 0.5.
  float v = (centre - e->min[ax] - handle * 0.5f) / travel;
  s->setValue(reversed(s) ? 1 - clamp01(v) : clamp01(v));
}

void UISystem::dragSlider(Slider* s, Vec2 pos) {
  const UIElement* e = UILayout::elementOf(s->gameObject());
  if (!e) return;
  int ax = s->horizontal() ? 0 : 1;
  float len = e->max[ax] - e->min[ax];
  if (len <= 0) return;
  // No grab offset is kept, so the slider goes to the finger at once. The share of the track can
  // pass 0 or 1 when the finger leaves it.
  s->setNormalized((pos[ax] - e->min[ax]) / len);
}

namespace {
// The scroll list that holds the widget under a press, if any.
ScrollList* listAround(const UIElement* e) {
  for (GameObject* o = e ? e->object : nullptr; o; o = o->parent()) {
    if (auto* l = o->getComponent<ScrollList>(); l && l->isActiveAndEnabled()) return l;
    if (o == e->canvas->gameObject()) break;
  }
  return nullptr;
}

bool isLiveList(ScrollList* l) {
  for (ScrollList* k : World::findObjectsOfType<ScrollList>(true))
    if (k == l) return true;
  return false;
}
}  // namespace

void UISystem::routeInput() {
  // Comes first, because the hit-tests below and the focus routing at the end read this frame's
  // rectangles.
  UILayout::update();
  if (float w = Input::wheel(); w != 0)
    if (ScrollList* l = listAround(UILayout::hitTest(Input::mousePosition()))) l->scrollBy(w > 0 ? -1 : 1);
  std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    auto pit = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.fingerId; });
    if (t.phase == TouchPhase::Began) {
      if (pit != presses_.end()) presses_.erase(pit);
      const UIElement* hit = UILayout::hitTest(t.position);
      if (!hit) continue;
      if (t.fingerId == 0) Input::setPointerOverUI(true);
      Clickable* c = UILayout::clickableOf(hit);
      ScrollList* list = listAround(hit);
      // A widget that takes no presses is dropped here, but a drag that starts on it can still
      // scroll its list.
      if (c && (!c->isActiveAndEnabled() || !c->interactable)) c = nullptr;
      if (!c && !list) continue;
      Press p{t.fingerId, c};
      // A slider inside a list keeps the drag for itself, so its press records no list.
      if (list && !dynamic_cast<Slider*>(c)) {
        p.list = list;
        p.start = t.position;
        p.startFirst = list->first;
        // At least one pixel, as the scrolling below divides by it.
        p.rowPixels = std::max(1.f, list->rowHeight * UILayout::elementOf(list->gameObject())->scale);
      }
      if (!c) {
        presses_.push_back(p);
        continue;
      }
      if (auto* s = dynamic_cast<Slider*>(c)) dragSlider(s, t.position);
      if (auto* s = dynamic_cast<Scrollbar*>(c)) {
        const UIElement* h = s->handle ? UILayout::elementOf(s->handle->gameObject()) : nullptr;
        // Caught on its handle, a lever keeps the finger's distance from the handle's centre and
        // does not jump. A press elsewhere on the track leaves grab at zero, which brings the
        // handle's centre to the finger.
        if (h && t.position.x >= h->min.x && t.position.x < h->max.x && t.position.y >= h->min.y && t.position.y < h->max.y)
          p.grab = t.position - (h->min + h->max) * 0.5f;
        dragLever(s, p, t.position);
      }
      c->pointerDown();
      presses_.push_back(p);
      continue;
    }
    if (pit == presses_.end()) continue;
    // A copy, still usable once the entry is erased. Changes that must last until the next event
    // go through pit.
    Press p = *pit;
    if (t.phase == TouchPhase::Moved) {
      if (p.list && isLiveList(p.list)) {
        // A press on a list that travels past a small threshold scrolls it instead of pressing a row.
        float dy = t.position.y - p.start.y;
        // The threshold is 30% of a row, at most 12 pixels: 9 for a 30 pixel row, 12 for a 60
        // pixel one. Once passed, the press stays a scroll even if the finger comes back.
        if (!pit->scrolling && std::fabs(dy) > std::min(12.f, p.rowPixels * 0.3f)) {
          pit->scrolling = true;
          if (p.target && isLive(p.target)) p.target->pointerUp();
        }
        // Counted from where the press began, so rounding does not add up over moves. From row 3
        // with 40 pixel rows, a drag 90 pixels up gives 2.25, rounded to 2, and asks for row 5.
        if (pit->scrolling) p.list->scrollTo(p.startFirst + int(std::lround(dy / p.rowPixels)));
        continue;
      }
      if (!p.target || !isLive(p.target)) continue;
      if (auto* s = dynamic_cast<Scrollbar*>(p.target)) dragLever(s, p, t.position);
      if (auto* s = dynamic_cast<Slider*>(p.target)) dragSlider(s, t.position);
      continue;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      presses_.erase(pit);
      if (p.scrolling || !p.target || !isLive(p.target)) continue;
      p.target->pointerUp();
      if (t.phase == TouchPhase::Canceled) continue;
      // The click needs the release to land on the widget that was pressed, so sliding off before
      // letting go calls it off.
      Clickable* now = UILayout::clickableOf(UILayout::hitTest(t.position));
      if (now == p.target && p.target->isActiveAndEnabled() && p.target->interactable) p.target->click();
    }
  }
  KeyCapture::route();
  UIFocus::route();
}

void UISystem::sceneUnloading() {
  // Presses hold plain pointers to the scene's widgets, so they are dropped with the scene.
  presses_.clear();
  UIFocus::clear();
}

void installUiSystem() { Engine::addSystem(std::make_shared<UISystem>()); }
