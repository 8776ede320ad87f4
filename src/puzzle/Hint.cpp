// Hint reveal and the hint button.
#include "puzzle/Hint.h"

#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/SoundManagerBall.h"

namespace {
// Spends one hint to reveal a trail of markers one at a time. Start gathers the hint object and
// its descendants into one list, parents before children, and makes their sprites transparent.
// ShowHint takes a hint from the shared stock and sets show; Update then colours the marker at
// counter each time timeStep has passed.
void collect(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto* c : o->children()) collect(c, out);
}
}  // namespace

void Hint::hideAll() {
  for (GameObject* o : hints)
    if (auto* sr = o->getComponent<SpriteRenderer>()) sr->color = Color(0, 0, 0, 0);
}

void Hint::Start() {
  show = false;
  hints.clear();
  collect(gameObject(), hints);
  hideAll();
  // The first entry is the hint object itself, which is why counter starts at 1: with five markers
  // the list has 6 entries and numHints is 5, the index of the last.
  numHints = int(hints.size()) - 1;
  // Orange over the pale tiles and the yellow stars, nearly opaque: the trail is seen at a glance.
  hintColor = Color(1.f, 0.42f, 0.1f, 0.95f);
  if (GameObject* b = World::findIncludingInactive("Hint-Button"))
    if (auto* btn = b->getComponent<Button>()) btn->onClick.push_back(EventCall::to(this, "ShowHint"));
}

void Hint::ShowHint() {
  // With an empty stock nothing is revealed or deducted; the player is offered the dialog for
  // earning hints instead.
  if (GameManagerBall::hintCount <= 0) {
    if (GameManagerBall::instance) GameManagerBall::instance->ShowEarnHintsDialog();
    return;
  }
  if (SoundManagerBall* s = SoundManagerBall::instance) s->PlaySound(s->hintSound);
  show = true;
  --GameManagerBall::hintCount;
  // The stock outlives the scene, so the new count is stored as well as shown.
  Prefs::setInt("Hints", GameManagerBall::hintCount);
  if (GameManagerBall::instance) GameManagerBall::instance->SetHintCountText();
}

void Hint::Reset() {
  hideAll();
  show = false;
  timer = 0;
  counter = 1;
}

void Hint::Update() {
  if (show) {
    timer += Time::deltaTime;
    if (timer > timeStep) {
      if (counter >= 0 && counter < int(hints.size()))
        if (auto* sr = hints[size_t(counter)]->getComponent<SpriteRenderer>()) sr->color = hintColor;
      timer = 0;
      // show drops after each marker and rises again only while some remain, so the reveal stops
      // with counter still at numHints, the value that lets the next press reset the trail.
      show = false;
      if (counter < numHints) {
        ++counter;
        show = true;
      }
    }
  }
  if (Input::getMouseButtonDown(0) && counter == numHints) Reset();
}

void Hint::describe(Describe<Hint>& d) {
  d.field("show", &Hint::show, false)
      .field("hints", &Hint::hints)
      .field("timeStep", &Hint::timeStep, 0.1f)
      .field("timer", &Hint::timer, 0.f)
      .field("counter", &Hint::counter, 1)
      .field("numHints", &Hint::numHints, 0)
      .field("hintColor", &Hint::hintColor, Color(1, 1, 1, 0.65f))
      .op("ShowHint", &Hint::ShowHint)
      .op("Reset", &Hint::Reset);
}
