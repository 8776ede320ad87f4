// Level grid: first-visit keys, locks, stars and the way into a level.
#include "puzzle/SelectLevel.h"

#include <string>

#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/LevelButtonScript.h"

// Builds one button per level of the current pack from the stored progress, and leads from a
// pressed button into its level. Start reads mode, pack and level count from GameManagerBall, so
// they must be set before this screen opens. A level without a stored key gets one here: level 1
// open, the others locked, no stars. Only open levels receive a click handler, which reaches
// LoadLevel with the level number.
void SelectLevel::Start() {
  if (GameObject* title = World::find("PackTitle"))
    if (auto* t = title->getComponent<Text>()) t->text = "Level Pack " + std::to_string(GameManagerBall::currentPack);
  GameObject* panel = World::find("Buttons-Panel");
  if (!panel || !buttonTemplate) return;
  const std::string& M = GameManagerBall::levelMode;
  int levels = GameManagerBall::currentMode_maxLevels;
  // Rounds up, so 12 levels in 5 columns take 3 rows; columns must not be zero.
  int rows = (levels + columns - 1) / columns;
  for (int L = 1; L <= levels; ++L) {
    GameObject* b = World::instantiate(buttonTemplate, panel);
    b->name = "LevelButton" + std::to_string(L);
    int col = (L - 1) % columns, row = (L - 1) / columns;
    // Centres the grid on the panel: 5 columns 128 apart run from -256 to 256, and the first of 3
    // rows sits at +128.
    if (auto* r = b->getComponent<UIRect>())
      r->anchoredPosition =
          Vec2(spacing.x * (float(col) - float(columns - 1) / 2), spacing.y * (float(rows - 1) / 2 - float(row)));
    GameObject* unlockedMark = b->findChild("LevelUnlocked");
    GameObject* lock = b->findChild("LockImage");
    if (unlockedMark) unlockedMark->setActive(false);
    std::string key = GameManagerBall::levelSceneName(M, GameManagerBall::currentPack, L);
    int status, stars;
    if (Prefs::hasKey(key)) {
      status = Prefs::getInt(key);
      stars = status == 1 ? Prefs::getCount(key + "stars") : 0;
    } else {
      status = L == 1 ? 1 : 0;
      Prefs::setInt(key, status);
      Prefs::setInt(key + "stars", 0);
      stars = 0;
    }
    if (Text* t = b->getComponentInChildren<Text>(true)) t->text = std::to_string(L);
    auto* script = b->getComponent<LevelButtonScript>();
    if (script) script->showState(status == 1, status == 1 && solved(L, stars));
    if (status == 1) {
      if (lock) lock->setActive(false);
      if (unlockedMark) unlockedMark->setActive(true);
      if (script) script->SetStars(stars);
      // The call goes by the name registered in describe and carries the number as text.
      if (auto* btn = b->getComponent<Button>()) btn->onClick.push_back(EventCall::to(this, "LoadLevel", std::to_string(L)));
    }
  }
}

// A finished level has its stars, or has opened the next level (the last one, its pack's end).
bool SelectLevel::solved(int level, int stars) const {
  const std::string& M = GameManagerBall::levelMode;
  int pack = GameManagerBall::currentPack;
  if (stars > 0) return true;
  // The next level's key may not exist yet, since Start asks this before it reaches that button; a
  // missing key counts as not opened.
  if (level < GameManagerBall::currentMode_maxLevels) {
    std::string next = GameManagerBall::levelSceneName(M, pack, level + 1);
    return Prefs::hasKey(next) && Prefs::getInt(next) == 1;
  }
  return Prefs::getCount(M + "_level_pack_" + std::to_string(pack) + "completed") == 1;
}

void SelectLevel::LoadLevel(int level) {
  // Set before the scene loads, so that the level number is in place when the new scene starts.
  GameManagerBall::currentLevel = level;
  World::loadScene(GameManagerBall::levelSceneName(GameManagerBall::levelMode, GameManagerBall::currentPack, level));
}

void SelectLevel::describe(Describe<SelectLevel>& d) {
  d.field("buttonTemplate", &SelectLevel::buttonTemplate)
      .field("columns", &SelectLevel::columns, 5)
      .field("spacing", &SelectLevel::spacing, Vec2(128, 128))
      .op("LoadLevel", &SelectLevel::LoadLevel);
}
