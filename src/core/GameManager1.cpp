// Persistent game manager and the first-run initialisation of the store.
#include "core/GameManager1.h"

#include <climits>

#include "core/GameEnums1.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"

// Keeps one manager alive across scenes and the coin and bar balances in Prefs. The stored value
// is the authority: a change is written there first, then copied to the live manager's fields if
// one is found. Awake settles which manager survives, and Start then fills its fields from the
// store.
GameManager1* GameManager1::instance = nullptr;

GameManager1* GameManager1::getInstance() {
  // Caches what it finds; the result is still null when no manager exists, so callers check it.
  if (!instance) instance = World::findObjectOfType<GameManager1>(true);
  return instance;
}

namespace {
// Read the stored value, apply the change, store it at once. Saturates rather than wrapping
// around the 32-bit range of the stored value.
int applyToStored(const std::string& key, int delta) {
  // Summed in 64 bits so the limits can be tested before narrowing: 2147483640 plus 100 is stored
  // as 2147483647.
  long long next = static_cast<long long>(Prefs::getCount(key)) + delta;
  if (next > INT_MAX) next = INT_MAX;
  if (next < INT_MIN) next = INT_MIN;
  Prefs::setInt(key, int(next));
  return int(next);
}
}  // namespace

int GameManager1::changeCoins(int delta) {
  int next = applyToStored("totalCoins", delta);
  if (GameManager1* gm = getInstance()) gm->totalCoins = next;
  return next;
}

int GameManager1::changeBars(int delta) {
  int next = applyToStored(GameEnums1::TotalBar, delta);
  if (GameManager1* gm = getInstance()) gm->totalBars = next;
  return next;
}

void GameManager1::Awake() {
  GameManager1* live = instance;
  // A second manager, such as one from a reopened scene, removes its own object and leaves the
  // first in charge.
  if (live && live != this && !live->gameObject()->destroyed()) {
    World::destroy(gameObject());
    return;
  }
  becomeInstance(instance);
  World::dontDestroyOnLoad(gameObject());
}

void GameManager1::Start() {
  if (instance != this) return;
  // Tests for the key, not the amount, so a player who has spent down to 0 is not given 1000
  // again. Storing coins before this point would create the key and skip the starting values.
  if (!Prefs::hasKey("totalCoins")) {
    Prefs::setInt("totalCoins", 1000);
    Prefs::setInt(GameEnums1::Train1, 1);
    LOG_INFO("first run: starting balance stored");
  }
  totalCoins = Prefs::getCount("totalCoins");
  totalBars = Prefs::getCount(GameEnums1::TotalBar);
}

void GameManager1::describe(Describe<GameManager1>& d) {
  d.field("isGameOver", &GameManager1::isGameOver)
      .field("totalCoins", &GameManager1::totalCoins)
      .field("totalBars", &GameManager1::totalBars)
      .field("downloadNow_texture", &GameManager1::downloadNow_texture);
}
