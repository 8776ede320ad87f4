// Hidden in level 2.
#include "truck/deactivatetrigger.h"

#include "truck/MM_Manager.h"

// Switches its own object off on waking if the level number is 2.
void deactivatetrigger::Awake() {
  if (MM_Manager::lvlnumber == 2) gameObject()->setActive(false);
}
