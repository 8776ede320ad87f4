// Balance label: the stored count when the screen opens, then the in-memory count as it moves.
#include "frontend/CurrencyLabel.h"

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/ui.h"

// Draws the stored balance once, then compares the game manager's count with shown_ every frame
// and rewrites the text only on a change.
void CurrencyLabel::Start() {
  show(Prefs::getCount(currency == "coins" ? "totalCoins" : GameEnums1::TotalBar));
  // With 500 stored and 450 in memory, the label keeps 500 until the in-memory count moves away
  // from 450.
  if (GameManager1* gm = GameManager1::instance) shown_ = currency == "coins" ? gm->totalCoins : gm->totalBars;
}

void CurrencyLabel::Update() {
  GameManager1* gm = GameManager1::instance;
  if (!gm) return;
  int v = currency == "coins" ? gm->totalCoins : gm->totalBars;
  if (v != shown_) show(v);
}

void CurrencyLabel::show(int value) {
  shown_ = value;
  if (auto* t = gameObject()->getComponent<Text>()) t->text = std::to_string(value);
}

void CurrencyLabel::describe(Describe<CurrencyLabel>& d) { d.field("currency", &CurrencyLabel::currency); }
