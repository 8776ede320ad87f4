// The UI system: lays canvases out against their reference resolution and the window size,
// hit-tests topmost first and routes pointer input to the widgets.
#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/ui.h"

class ParticleSystem;

// One laid-out widget, in drawing order. Rectangles are screen pixels, origin bottom left.
struct UIElement {
  GameObject* object = nullptr;
  Vec2 min{0}, max{0};
  float scale = 1;  // screen pixels per reference pixel, with the object's own scaling
  Image* image = nullptr;
  Text* text = nullptr;
  Clickable* clickable = nullptr;
  ParticleSystem* particles = nullptr;  // drawn over the widget, in its reference pixels
  const Canvas* canvas = nullptr;
  bool hittable = false;
  // The turn of this widget and of its parents about their pivots (a spinner), applied when it
  // is drawn; rectangles and hit-tests stay upright.
  glm::mat3 turn{1.f};
  bool turned = false;
  // A colour over everything drawn for this widget: the faded look of a button that takes no
  // presses, handed down to its icon and caption.
  Color tint{1, 1, 1, 1};
};

class UILayout {
 public:
  // Lays out every active canvas for the current Screen size.
  static void update();
  static const std::vector<UIElement>& elements();
  static float canvasScale(const Canvas& c, float width, float height);
  static const UIElement* elementOf(const GameObject* o);
  // Height in pixels of the advert banner strip along the top of a width x height window. While
  // a banner shows, canvases are laid out below it, so it never hides a screen's own controls.
  static float bannerHeight(float width, float height);
  // The topmost widget that takes a tap at `p`, or null.
  static const UIElement* hitTest(Vec2 p);
  // The clickable that a tap on `e` reaches (its own or its nearest parent's).
  static Clickable* clickableOf(const UIElement* e);
  // Whether a player could press `c` now: shown, interactable, and a tap at its centre reaches
  // it rather than a panel laid over it. Keys that stand for a widget act only then.
  static bool reachable(const Clickable* c);
};

class UISystem : public System {
 public:
  const char* name() const override { return "ui"; }
  void routeInput() override;
  void sceneUnloading() override;

 private:
  struct Press {
    int finger;
    Clickable* target;
    Vec2 grab{0};  // where the lever's handle was grabbed, relative to its centre
    ScrollList* list = nullptr;  // the list the press began on, which a drag scrolls
    Vec2 start{0};
    int startFirst = 0;
    float rowPixels = 1;
    bool scrolling = false;
  };
  void dragLever(Scrollbar* s, const Press& p, Vec2 pos);
  void dragSlider(Slider* s, Vec2 pos);
  std::vector<Press> presses_;
};

void installUiSystem();
