// Camera selector: exactly one of the three cameras is on.
#include "driving/cameraswitch.h"

// Backs the three camera operations: only(1) enables the second camera and disables the first and
// third. Null slots are skipped, and entries beyond the third are left as they are.
void cameraswitch::only(size_t index) {
  for (size_t i = 0; i < cams.size() && i < 3; ++i)
    if (cams[i]) cams[i]->setEnabled(i == index);
}

void cameraswitch::camMainMove() { only(0); }
void cameraswitch::camOneMove() { only(1); }
void cameraswitch::camTwoMove() { only(2); }

void cameraswitch::describe(Describe<cameraswitch>& d) {
  d.field("cams", &cameraswitch::cams)
      .op("camMainMove", &cameraswitch::camMainMove)
      .op("camOneMove", &cameraswitch::camOneMove)
      .op("camTwoMove", &cameraswitch::camTwoMove);
}
