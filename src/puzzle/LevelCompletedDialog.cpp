// Completion dialog stars.
#include "puzzle/LevelCompletedDialog.h"

#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "puzzle/SoundManagerBall.h"

namespace {
// Fills the earned stars of a completion dialog one after another. ShowStars starts a timer, and
// when it runs out Update fills the star at counter, plays its sound and sets off its burst; a
// later frame raises counter and starts the timer again until numStars is reached. Reset empties
// the stars and rewinds the counter, so a dialog used again needs it before ShowStars.
GameObject* findTagged(GameObject* o, const std::string& tag) {
  for (auto* c : o->children()) {
    if (c->tag == tag) return c;
    if (GameObject* f = findTagged(c, tag)) return f;
  }
  return nullptr;
}
}  // namespace

void LevelCompletedDialog::collectStars() {
  // Whichever of ShowStars, Reset and Update comes first does the lookup; the flag keeps it from
  // being repeated every frame.
  if (collected_) return;
  collected_ = true;
  stars.clear();
  emitters.clear();
  for (const char* tag : {"ui-star-1", "ui-star-2", "ui-star-3"}) {
    GameObject* o = findTagged(gameObject(), tag);
    // A missing star is stored as null so that index i means the same star in both lists.
    stars.push_back(o ? o->getComponent<Image>() : nullptr);
    emitters.push_back(o ? o->findChild("Burst") : nullptr);
  }
}

void LevelCompletedDialog::ShowStars(int n) {
  collectStars();
  if (n >= 1) {
    // numStars holds the index of the last star, not the count: n = 3 gives 2, and Update fills
    // indices 0, 1 and 2.
    numStars = n - 1;
    timerEnabled = true;
  }
}

void LevelCompletedDialog::Reset() {
  collectStars();
  for (Image* s : stars)
    if (s) s->sprite = emptyStar;
  numStars = 0;
  counter = 0;
}

void LevelCompletedDialog::Update() {
  collectStars();
  if (!timerEnabled) {
    if (counter < numStars) {
      ++counter;
      timerEnabled = true;
    }
    return;
  }
  timer += Time::deltaTime;
  if (timer <= timeStep) return;
  if (counter >= 0 && counter < int(stars.size()) && stars[size_t(counter)]) {
    Image* img = stars[size_t(counter)];
    // A star that is already full is not sounded again, though its burst still plays.
    if (img->sprite != star) {
      img->sprite = star;
      if (SoundManagerBall* s = SoundManagerBall::instance) {
        AudioSource* src = counter == 0 ? s->star1Sound : counter == 1 ? s->star2Sound : s->star3Sound;
        s->PlaySound(src);
      }
    }
    if (GameObject* burst = emitters[size_t(counter)]) {
      // Switching the burst off first makes the activation a real change even if it was still on.
      burst->setActive(false);
      burst->setActive(true);
      // A burst is a short flash round the star with a spray of glitter.
      invoke("burst" + std::to_string(counter), 0.8f, [burst] { burst->setActive(false); });
    }
  }
  timer = 0;
  timerEnabled = false;
}

void LevelCompletedDialog::describe(Describe<LevelCompletedDialog>& d) {
  d.field("star", &LevelCompletedDialog::star, "star")
      .field("emptyStar", &LevelCompletedDialog::emptyStar, "star_empty")
      .field("stars", &LevelCompletedDialog::stars)
      .field("emitters", &LevelCompletedDialog::emitters)
      .field("timeStep", &LevelCompletedDialog::timeStep, 0.5f)
      .field("timer", &LevelCompletedDialog::timer, 0.f)
      .field("numStars", &LevelCompletedDialog::numStars, 0)
      .field("counter", &LevelCompletedDialog::counter, 0)
      .field("timerEnabled", &LevelCompletedDialog::timerEnabled, false)
      .op("ShowStars", &LevelCompletedDialog::ShowStars)
      .op("Reset", &LevelCompletedDialog::Reset);
}
