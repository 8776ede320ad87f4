// Temporary hint.
#include "truck/insdeactivator.h"

// Each enable schedules a call that switches the object off.
void insdeactivator::OnEnable() {
  invoke("deactivate", 3.f, [this] { gameObject()->setActive(false); });
}
