// Level button looks and stars.
#include "puzzle/LevelButtonScript.h"

#include "platform/ui.h"

// Dresses a level button: showState picks the sprite, tint and number opacity for the level's
// state, and SetStars fills the star images earned. Neither takes back a filled star or the
// unlocked sprite once set.
void LevelButtonScript::SetStars(int s) {
  // A count above the number of images is cut to that number, and zero fills none.
  for (int i = 0; i < s && i < int(stars.size()); ++i)
    if (stars[size_t(i)]) stars[size_t(i)]->sprite = star;
}

void LevelButtonScript::showState(bool open, bool solved) {
  if (auto* img = gameObject()->getComponent<Image>()) {
    if (open) img->sprite = levelUnlocked;
    // Locked wins over solved: with open false the button takes lockedColor whatever solved says.
    img->color = !open ? lockedColor : solved ? solvedColor : openColor;
  }
  if (Text* t = gameObject()->getComponentInChildren<Text>(true)) t->color.a = open ? 1.f : lockedTextAlpha;
}

void LevelButtonScript::describe(Describe<LevelButtonScript>& d) {
  d.field("star", &LevelButtonScript::star, "star")
      .field("levelUnlocked", &LevelButtonScript::levelUnlocked, "button")
      .field("stars", &LevelButtonScript::stars)
      .field("lockedColor", &LevelButtonScript::lockedColor, Color(0.17f, 0.21f, 0.27f, 0.9f))
      .field("openColor", &LevelButtonScript::openColor, Color(0.29f, 0.54f, 0.83f, 1))
      .field("solvedColor", &LevelButtonScript::solvedColor, Color(0.2f, 0.44f, 0.31f, 1))
      .field("lockedTextAlpha", &LevelButtonScript::lockedTextAlpha, 0.45f)
      .op("SetStars", &LevelButtonScript::SetStars);
}
