// Turntable motion.
#include "frontend/CenterBaseRotation.h"

#include "platform/object.h"
#include "platform/time.h"

void CenterBaseRotation::Update() {
  // About the parent's vertical axis, so the tilt of the other two angles is kept.
  transform().setLocalRotation(glm::angleAxis(glm::radians(Time::deltaTime * f_RotationSpeed), Vec3(0, 1, 0)) *
                               transform().localRotation());
}

void CenterBaseRotation::describe(Describe<CenterBaseRotation>& d) {
  d.field("f_RotationSpeed", &CenterBaseRotation::f_RotationSpeed, 10.f);
}
