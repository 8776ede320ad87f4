// Widget behaviour that does not depend on drawing: clicks, toggles, levers, the pulse.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/time.h"

// Turns presses and new values into widget state and event calls. Toggles, scroll bars and sliders
// store the new value first and call onValueChanged only when it differs; the WithoutNotify
// setters skip the event, which lets ScrollList move its slider without being called back.
// ScrollList::arrange works out how many rows fit, and the other scroll methods rely on that
// count. Enabled canvases keep themselves in a shared list. The describe functions name the fields
// and operations of each type, and registerUiComponents enters the types in the registry.
template <>
struct FieldCodec<ScreenMatchMode> {
  // Must stay in the order of the enum, because both directions use the position as the enum
  // value.
  static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
  // Takes an index or a name, so 1 and "Expand" mean the same; anything else, such as 3, throws
  // and leaves v untouched.
  static void fromJson(ScreenMatchMode& v, const json& j, LoadContext&) {
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 3) {
      v = ScreenMatchMode(j.get<int>());
      return;
    }
    for (int i = 0; i < 3; ++i)
      if (j.is_string() && j.get<std::string>() == names[i]) {
        v = ScreenMatchMode(i);
        return;
      }
    throw FieldError("expected \"MatchWidthOrHeight\", \"Expand\" or \"Shrink\"");
  }
  static json toJson(const ScreenMatchMode& v) { return names[int(v)]; }
};

namespace {
std::vector<Canvas*>& canvasesOn() {
  static std::vector<Canvas*> v;
  return v;
}
}  // namespace

void Canvas::OnEnable() { canvasesOn().push_back(this); }

// Must take the pointer out again, or switchedOn would go on listing a canvas that is off.
void Canvas::OnDisable() {
  auto& v = canvasesOn();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Canvas*>& Canvas::switchedOn() { return canvasesOn(); }

void Canvas::describe(Describe<Canvas>& d) {
  d.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("screenMatchMode", &Canvas::screenMatchMode);
}

void UIRect::describe(Describe<UIRect>& d) {
  d.field("anchorMin", &UIRect::anchorMin)
      .field("anchorMax", &UIRect::anchorMax)
      .field("pivot", &UIRect::pivot)
      .field("anchoredPosition", &UIRect::anchoredPosition)
      .field("sizeDelta", &UIRect::sizeDelta);
}

void PortraitRect::describe(Describe<PortraitRect>& d) {
  d.field("anchorMin", &PortraitRect::anchorMin)
      .field("anchorMax", &PortraitRect::anchorMax)
      .field("pivot", &PortraitRect::pivot)
      .field("anchoredPosition", &PortraitRect::anchoredPosition)
      .field("sizeDelta", &PortraitRect::sizeDelta)
      .field("scale", &PortraitRect::scale, 1.f)
      .range(0.1, 10);
}

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillAmount", &Image::fillAmount);
}

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .range(0, 400)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("raycastTarget", &Text::raycastTarget)
      .field("shadowColor", &Text::shadowColor)
      .field("shadowOffset", &Text::shadowOffset);
}

// The explicit id wins; otherwise the first onClick call that carries an argument supplies it,
// even when calls without one come before it.
std::string Button::identifier() const {
  if (!id.empty()) return id;
  for (auto& c : onClick)
    if (c.useArg) return c.arg;
  return "";
}

void Button::pointerDown() {
  if (!interactable) return;
  pressed = true;
  invokeEvent(onDown);
}

// Tests pressed rather than interactable: a button disabled while held still sends its release,
// and one that never took the press sends none.
void Button::pointerUp() {
  if (!pressed) return;
  pressed = false;
  invokeEvent(onUp);
}

namespace {
Button* gClicking = nullptr;
}

Button* Button::clicking() { return gClicking; }

void Button::click() {
  if (!interactable) return;
  // A handler may click another button. If A's handler clicks B, clicking() gives B during B's
  // calls and A again afterwards.
  Button* outer = gClicking;
  gClicking = this;
  invokeEvent(onClick, identifier());
  gClicking = outer;
}

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable)
      .field("id", &Button::id)
      .field("focusFirst", &Button::focusFirst)
      .field("onClick", &Button::onClick)
      .field("onDown", &Button::onDown)
      .field("onUp", &Button::onUp)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .op("click", &Button::click);
}

std::string Toggle::identifier() const { return id; }

void Toggle::setIsOn(bool on) {
  // Ends the chain when a handler sets the same state again.
  if (isOn == on) return;
  isOn = on;
  if (graphic) graphic->gameObject()->setActive(on);
  invokeEvent(onValueChanged, on ? "1" : "0");
}

// Has no early return, so the graphic is brought into line even when the state is unchanged.
void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  if (graphic) graphic->gameObject()->setActive(on);
}

void Toggle::describe(Describe<Toggle>& d) {
  d.field("interactable", &Toggle::interactable)
      .field("isOn", &Toggle::isOn)
      .field("onValueChanged", &Toggle::onValueChanged)
      .field("graphic", &Toggle::graphic)
      .field("id", &Toggle::id)
      .op("setIsOn", &Toggle::setIsOn);
}

// Compared after clamping: 1.4 on a bar already at 1 sends nothing. Handlers get text with six
// decimals, such as "0.250000".
void Scrollbar::setValue(float v) {
  v = clamp01(v);
  if (v == value) return;
  value = v;
  invokeEvent(onValueChanged, std::to_string(v));
}

void Scrollbar::describe(Describe<Scrollbar>& d) {
  d.field("interactable", &Scrollbar::interactable)
      .field("value", &Scrollbar::value)
      .field("handleSize", &Scrollbar::handleSize)
      .field("direction", &Scrollbar::direction)
      .field("handle", &Scrollbar::handle)
      .field("onValueChanged", &Scrollbar::onValueChanged)
      .field("id", &Scrollbar::id)
      .op("setValue", &Scrollbar::setValue);
}

// Place along the lever rather than share of the range: value 3 in 0..10 gives 0.3, or 0.7 for
// RightToLeft and TopToBottom. An empty range counts as share 0 before that flip.
float Slider::normalized() const {
  float span = maxValue - minValue;
  float t = span != 0 ? (value - minValue) / span : 0;
  return clamp01(direction == LeverDirection::RightToLeft || direction == LeverDirection::TopToBottom ? 1 - t : t);
}

// Inverse of normalized: 0.7 on a RightToLeft slider over 0..10 sets the value 3.
void Slider::setNormalized(float t) {
  t = clamp01(t);
  if (direction == LeverDirection::RightToLeft || direction == LeverDirection::TopToBottom) t = 1 - t;
  setValue(minValue + t * (maxValue - minValue));
}

// The limits are sorted first because minValue may lie above maxValue, and std::clamp is undefined
// for reversed bounds.
void Slider::setValueWithoutNotify(float v) { value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

void Slider::setValue(float v) {
  float before = value;
  setValueWithoutNotify(v);
  // Compares the clamped result, so pushing past an end already reached stays silent.
  if (value != before) invokeEvent(onValueChanged, std::to_string(value));
}

void Slider::nudge(int towards) {
  if (!interactable) return;
  float v = value + float(towards) * step * (maxValue - minValue);
  // Steps land on whole multiples, so that ten presses from anywhere reach the end exactly.
  float span = maxValue - minValue;
  // Multiples are counted from minValue. Over 0..10 with step 0.1, a press up from 2.34 gives
  // 3.34, n = 3 and the value 3. setValue then clamps any step past the end.
  if (span != 0 && step > 0) {
    float n = std::round((v - minValue) / (step * span));
    v = minValue + n * step * span;
  }
  setValue(v);
}

void Slider::describe(Describe<Slider>& d) {
  d.field("interactable", &Slider::interactable)
      .field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue, 1.f)
      .field("step", &Slider::step, 0.1f)
      .field("direction", &Slider::direction, LeverDirection::LeftToRight)
      .field("fill", &Slider::fill)
      .field("handle", &Slider::handle)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("id", &Slider::id)
      .op("setValue", &Slider::setValue);
}

// Row numbers everywhere in this class index this filtered list, so switching a child off moves
// the rows after it up by one.
std::vector<GameObject*> ScrollList::rows() const {
  std::vector<GameObject*> out;
  for (GameObject* c : gameObject()->children())
    if (c->activeSelf() && !c->destroyed()) out.push_back(c);
  return out;
}

int ScrollList::maxFirst() const { return std::max(0, int(rows().size()) - visible_); }

void ScrollList::scrollTo(int row) { first = std::clamp(row, 0, maxFirst()); }

// With 4 rows visible and first = 2, rows 2 to 5 show; reveal(7) sets first to 4, and reveal(1)
// sets it to 1.
void ScrollList::reveal(int row) {
  if (row < first) scrollTo(row);
  else if (row >= first + visible_) scrollTo(row - visible_ + 1);
}

bool ScrollList::shows(const GameObject* row) const {
  auto all = rows();
  for (int i = 0; i < int(all.size()); ++i)
    if (all[size_t(i)] == row) return i >= first && i < first + visible_;
  return true;  // not a row (inactive): the layout skips it anyway
}

void ScrollList::arrange(float height) {
  // The extra half pixel absorbs rounding in the layout: 191.8 high with 48 per row counts as 4
  // rows, not 3. At least one row counts as visible, and a row height under 1 is taken as 1 to
  // keep the division sound.
  visible_ = std::max(1, int((height + 0.5f) / std::max(1.f, rowHeight)));
  auto all = rows();
  // Rows may have gone since the last layout, so the place is pulled back into range before it is
  // used.
  first = std::clamp(first, 0, std::max(0, int(all.size()) - visible_));
  // Row `first` lands at y = 0 and later ones below it; rows scrolled past get a positive y, above
  // the top.
  for (int i = 0; i < int(all.size()); ++i)
    if (auto* r = all[size_t(i)]->getComponent<UIRect>()) r->anchoredPosition.y = -float(i - first) * rowHeight;
  if (!scrollbar) return;
  int most = std::max(0, int(all.size()) - visible_);
  if (scrollbar->gameObject()->activeSelf() != (most > 0)) scrollbar->gameObject()->setActive(most > 0);
  // One nudge of the bar then equals one row: 10 rows with 4 visible leave 6 places, so the step
  // is 1/6.
  scrollbar->step = most > 0 ? 1.f / float(most) : 1.f;
  // Set without notifying, since a bar wired to SetScroll would otherwise scroll the list from
  // inside its own layout.
  scrollbar->setValueWithoutNotify(most > 0 ? scrollbar->minValue + (scrollbar->maxValue - scrollbar->minValue) *
                                                                         float(first) / float(most)
                                            : scrollbar->minValue);
}

void ScrollList::SetScroll(const std::string& value) {
  float v = 0;
  try {
    v = std::stof(value);
  } catch (...) {
    // Text that is not a number leaves the list where it is.
    return;
  }
  float lo = scrollbar ? scrollbar->minValue : 0, hi = scrollbar ? scrollbar->maxValue : 1;
  float t = hi != lo ? clamp01((v - lo) / (hi - lo)) : 0;
  // Rounds to the nearest whole row: a share of 0.4 with maxFirst 6 gives 2.4, so row 2.
  scrollTo(int(std::lround(t * float(maxFirst()))));
}

void ScrollList::describe(Describe<ScrollList>& d) {
  d.field("rowHeight", &ScrollList::rowHeight, 48.f)
      .range(1, 2000)
      .field("first", &ScrollList::first)
      .field("scrollbar", &ScrollList::scrollbar)
      .op("SetScroll", &ScrollList::SetScroll);
}

void UIAnimator::Update() {
  // The resting scale is read at the first Update, not on enabling. From then on it is written
  // every frame, so a scale set by other code does not last.
  if (!haveBase_) {
    baseScale_ = transform().localScale();
    haveBase_ = true;
  }
  if (!playing) {
    transform().setLocalScale(baseScale_);
    return;
  }
  // Unscaled time keeps the pulse going while the game is frozen. The phase is kept while not
  // playing, so the pulse resumes where it stopped.
  phase_ += Time::unscaledDeltaTime;
  // One full sine wave per period: amplitude 0.08 peaks at 1.08 after a quarter of it. The floor
  // of 0.01 prevents division by zero.
  float s = 1.f + amplitude * std::sin(phase_ / std::max(period, 0.01f) * 6.2831853f);
  transform().setLocalScale(baseScale_ * s);
}

void UIAnimator::OnDisable() {
  // Without the check, disabling before the first Update would overwrite the object's scale with
  // the default base.
  if (haveBase_) transform().setLocalScale(baseScale_);
}

void UIAnimator::describe(Describe<UIAnimator>& d) {
  d.field("playing", &UIAnimator::playing).field("amplitude", &UIAnimator::amplitude).field("period", &UIAnimator::period);
}

void registerUiComponents() {
  auto& r = ComponentRegistry::get();
  r.add<Canvas>("Canvas");
  r.add<UIRect>("UIRect");
  r.add<PortraitRect>("PortraitRect");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<Toggle>("Toggle");
  r.add<Scrollbar>("Scrollbar");
  r.add<Slider>("Slider");
  r.add<ScrollList>("ScrollList");
  r.add<UIAnimator>("UIAnimator");
}
