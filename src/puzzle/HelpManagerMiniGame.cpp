// Help hands shown one step at a time.
#include "puzzle/HelpManagerMiniGame.h"

// Shows the first hand one second after the start, then swaps to the next at each call of
// CheckForNextHelp. The step count is the index of the hand on show.
HelpManagerMiniGame* HelpManagerMiniGame::instance = nullptr;

void HelpManagerMiniGame::Awake() { becomeInstance(instance); }

void HelpManagerMiniGame::Start() { invoke("ShowFirstHelp", 1.f); }

void HelpManagerMiniGame::ShowFirstHelp() {
  if (!_helpHand.empty() && _helpHand[0]) _helpHand[0]->setActive(true);
}

void HelpManagerMiniGame::CheckForNextHelp() {
  // The count keeps growing after the last step, so it is checked against the list: with two
  // hands, the second call hides hand 1, leaves the count at 2 and shows nothing.
  if (current_stepcount >= 0 && current_stepcount < int(_helpHand.size()) && _helpHand[size_t(current_stepcount)])
    _helpHand[size_t(current_stepcount)]->setActive(false);
  ++current_stepcount;
  if (current_stepcount < int(_helpHand.size()) && _helpHand[size_t(current_stepcount)])
    _helpHand[size_t(current_stepcount)]->setActive(true);
}

void HelpManagerMiniGame::describe(Describe<HelpManagerMiniGame>& d) {
  d.field("_helpHand", &HelpManagerMiniGame::_helpHand)
      .field("current_stepcount", &HelpManagerMiniGame::current_stepcount, 0)
      .op("CheckForNextHelp", &HelpManagerMiniGame::CheckForNextHelp)
      .op("ShowFirstHelp", &HelpManagerMiniGame::ShowFirstHelp);
}
