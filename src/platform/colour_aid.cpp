// Colour-blind marks shown with the setting.
#include "platform/colour_aid.h"

#include "platform/object.h"
#include "platform/settings.h"

bool ColourBlindMarks::on() { return Settings::getBool("colour_blind_aid"); }

// Polls the setting, so a change shows at the next update; setActive is called only for marks
// whose state differs, and null entries are skipped.
void ColourBlindMarks::Update() {
  bool want = on();
  for (GameObject* m : marks)
    if (m && m->activeSelf() != want) m->setActive(want);
}

void ColourBlindMarks::describe(Describe<ColourBlindMarks>& d) { d.field("marks", &ColourBlindMarks::marks); }
