// Level grid and level start.
#include "manage_train/ManageTrainLevelSelectionScript.h"

#include "core/GameEnums1.h"
#include "core/LoadingPage.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/ui.h"

// Opens or locks the buttons of a level grid from one saved number, the count of unlocked levels,
// and starts the chosen level. Awake makes sure the number exists, Start then paints the grid from
// it, and OnLevelClick checks a click against the same number.
ManageTrainLevelSelectionScript* ManageTrainLevelSelectionScript::instance = nullptr;

void ManageTrainLevelSelectionScript::Awake() {
  // A first visit has no saved count; seeding it with 1 leaves the first level open. An existing
  // count is not touched.
  if (!Prefs::hasKey(GameEnums1::ManageTrainTotalUnlockedLevels)) Prefs::setInt(GameEnums1::ManageTrainTotalUnlockedLevels, 1);
}

void ManageTrainLevelSelectionScript::Start() {
  becomeInstance(instance);
  CheckForLocks();
}

void ManageTrainLevelSelectionScript::CheckForLocks() {
  int count = Prefs::getCount(GameEnums1::ManageTrainTotalUnlockedLevels);
  for (size_t i = 0; i < LevelButton.size(); ++i) {
    GameObject* b = LevelButton[i];
    if (!b) continue;
    // Buttons count from 0 and levels from 1: a count of 3 opens indices 0 to 2, which matches
    // levels 1 to 3 in OnLevelClick.
    bool open = int(i) < count;
    size_t face = open ? 0 : 1;
    // With too few sprites the button keeps the picture it has.
    if (auto* img = b->getComponent<Image>(); img && face < _sprites.size()) img->sprite = _sprites[face];
    if (!b->children().empty()) b->children()[0]->setActive(open);
  }
}

// The driving mode's level number is left alone: the manage-train levels carry their own, and
// overwriting it would make the garage start a driving level that is still locked.
void ManageTrainLevelSelectionScript::OnLevelClick(int level) {
  // The range is tested here as well, since CheckForLocks only changes how a button looks and does
  // not stop its clicks.
  if (level < 1 || level > Prefs::getCount(GameEnums1::ManageTrainTotalUnlockedLevels)) return;
  loadViaLoading("ManageTrain_Level" + std::to_string(level));
}

void ManageTrainLevelSelectionScript::OnBackClick() { loadViaLoading("LevelSelection"); }

void ManageTrainLevelSelectionScript::describe(Describe<ManageTrainLevelSelectionScript>& d) {
  d.field("LevelButton", &ManageTrainLevelSelectionScript::LevelButton)
      .field("_sprites", &ManageTrainLevelSelectionScript::_sprites)
      .op("OnLevelClick", &ManageTrainLevelSelectionScript::OnLevelClick)
      .op("OnBackClick", &ManageTrainLevelSelectionScript::OnBackClick)
      .op("CheckForLocks", &ManageTrainLevelSelectionScript::CheckForLocks);
}
