// The UI widgets of a canvas, as components: their data and their logical behaviour (clicks,
// toggles, lever values). Layout, hit-testing, input routing and drawing belong to the UI system.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

// Root of a UI tree. Widgets below it are laid out against `referenceResolution` and scaled to
// the window, blending width and height matching by `matchWidthOrHeight` (0 width, 1 height).
// `screenMatchMode` Expand scales so that the whole reference rectangle fits the window (screens
// that must fit any shape); Shrink so that it covers the window.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Behaviour {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  static void describe(Describe<Canvas>& d);
  void OnEnable() override;
  void OnDisable() override;
  // The canvases that are switched on and active in the hierarchy, in no particular order: the
  // layout starts from these instead of searching the world every frame.
  static const std::vector<Canvas*>& switchedOn();
};

// A widget's rectangle: anchors (fractions of the parent rectangle), pivot, position of the
// pivot relative to the anchors, and size added to the anchor span (reference pixels).
class UIRect : public Behaviour {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  static void describe(Describe<UIRect>& d);
};

// The widget's rectangle in a window taller than wide, in place of its UIRect, and a scale for
// the widget and everything under it there: landscape screens lay groups out again (a second
// row, a grid of fewer columns, larger buttons) instead of shrinking into a strip.
class PortraitRect : public Behaviour {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  float scale = 1;
  static void describe(Describe<PortraitRect>& d);
};

// A picture or a plain coloured panel. `sprite` names a sprite of the sprite atlas (procedural
// or from assets/sprites); empty draws a flat rectangle in `color`.
class Image : public Behaviour {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // a tap on it stops here (panels shield what lies beneath)
  bool preserveAspect = false;
  float fillAmount = 1.f;     // 0..1 horizontal fill (progress bars)
  static void describe(Describe<Image>& d);
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Behaviour {
 public:
  std::string text;
  int fontSize = 28;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool raycastTarget = false;
  Color shadowColor{0, 0, 0, 0};  // a drop shadow under the letters when not transparent
  Vec2 shadowOffset{2, -2};       // reference pixels, y up
  static void describe(Describe<Text>& d);

  // Kept by the UI drawing: the size this text was last drawn at and how many frames running
  // it stayed there. A text whose size changes (a pulse, a pop-in) is drawn from images at a few
  // held sizes, scaled, rather than from a new image at every size it passes through.
  struct DrawnSize {
    float scale = -1;  // not drawn yet
    int still = 0;
  } drawn;
};

// Something the automation console and the input routing can press.
class Clickable : public Behaviour {
 public:
  bool interactable = true;
  // Where the focus lands when the first arrow key, d-pad press or A shows it on a screen: a
  // panel's way on (Next, Resume, Retry), so that A pressed twice does not leave by Home.
  bool focusFirst = false;
  // The fixed text this widget passes to its screen's handler (or its operation's argument).
  virtual std::string identifier() const = 0;
  virtual void pointerDown() {}
  virtual void pointerUp() {}
  virtual void click() = 0;
};

class Button : public Clickable {
 public:
  std::string id;                  // explicit identifier; else the first call's argument
  std::vector<EventCall> onClick;
  std::vector<EventCall> onDown;   // press of the button (held controls: brake, horn)
  std::vector<EventCall> onUp;     // release
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
  bool pressed = false;
  std::string identifier() const override;
  void pointerDown() override;
  void pointerUp() override;
  void click() override;
  // The button whose onClick calls are running now, or null: a handler can find the widget
  // that was just pressed.
  static Button* clicking();
  static void describe(Describe<Button>& d);
};

class Toggle : public Clickable {
 public:
  bool isOn = false;
  std::vector<EventCall> onValueChanged;  // receives "1" or "0" where a call has no argument
  Image* graphic = nullptr;               // shown while on
  std::string id;
  std::string identifier() const override;
  void click() override { setIsOn(!isOn); }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  static void describe(Describe<Toggle>& d);
};

// A lever: value 0..1 moved by dragging its handle along the rectangle.
enum class LeverDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Clickable {
 public:
  float value = 0;
  float handleSize = 0.2f;
  LeverDirection direction = LeverDirection::BottomToTop;
  UIRect* handle = nullptr;
  std::vector<EventCall> onValueChanged;
  std::string id;
  std::string identifier() const override { return id; }
  void click() override {}
  void setValue(float v);
  static void describe(Describe<Scrollbar>& d);
};

// A slider: a value between `minValue` and `maxValue`, set by a press or a drag anywhere along
// it and, while it has the focus, by the arrow keys or the gamepad in steps of `step` (a share of
// the range). The fill runs from the start to the value; the handle sits on the value.
class Slider : public Clickable {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  float step = 0.1f;
  LeverDirection direction = LeverDirection::LeftToRight;
  UIRect* fill = nullptr;
  UIRect* handle = nullptr;
  std::vector<EventCall> onValueChanged;
  std::string id;
  bool dragging = false;  // held by a finger or the mouse now
  std::string identifier() const override { return id; }
  void pointerDown() override { dragging = interactable; }
  void pointerUp() override { dragging = false; }
  void click() override {}
  bool horizontal() const { return direction == LeverDirection::LeftToRight || direction == LeverDirection::RightToLeft; }
  float normalized() const;  // 0..1 along the direction
  void setNormalized(float t);
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // One step towards the end that the arrow points at (+1 right or up, -1 left or down).
  void nudge(int towards);
  static void describe(Describe<Slider>& d);
};

// A list of rows (its active children, in order) that shows as many as fit its height and
// scrolls a whole row at a time: by the mouse wheel, a drag on the list, its scroll bar, or the
// focus moving past its first or last row shown.
class ScrollList : public Behaviour {
 public:
  float rowHeight = 48;  // reference pixels from one row's top to the next
  int first = 0;         // the first row shown
  Slider* scrollbar = nullptr;  // shows and sets the place; hidden while every row fits
  std::vector<GameObject*> rows() const;
  int visibleRows() const { return visible_; }
  int maxFirst() const;
  void scrollTo(int row);
  void scrollBy(int rows) { scrollTo(first + rows); }
  void reveal(int row);  // scrolls the least that brings the row into view
  bool shows(const GameObject* row) const;
  // Places the rows for a list `height` reference pixels high; called by the layout.
  void arrange(float height);
  void SetScroll(const std::string& value);  // the scroll bar's value, 0 top .. 1 bottom
  static void describe(Describe<ScrollList>& d);

 private:
  int visible_ = 1;
};

// A small switchable animation: a scale pulse.
class UIAnimator : public Behaviour {
 public:
  bool playing = true;
  float amplitude = 0.08f;
  float period = 1.0f;
  void Update() override;
  void OnDisable() override;
  static void describe(Describe<UIAnimator>& d);

 private:
  Vec3 baseScale_{1};
  bool haveBase_ = false;
  float phase_ = 0;
};

void registerUiComponents();
