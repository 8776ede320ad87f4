// Level button stars.
#include "puzzle/LevelButtonScript.h"

#include "platform/ui.h"

void LevelButtonScript::SetStars(int s) {
  for (int i = 0; i < s && i < int(stars.size()); ++i)
    if (stars[size_t(i)]) stars[size_t(i)]->sprite = star;
}

void LevelButtonScript::describe(Describe<LevelButtonScript>& d) {
  d.field("star", &LevelButtonScript::star, "star")
      .field("levelUnlocked", &LevelButtonScript::levelUnlocked, "button")
      .field("stars", &LevelButtonScript::stars)
      .op("SetStars", &LevelButtonScript::SetStars);
}
