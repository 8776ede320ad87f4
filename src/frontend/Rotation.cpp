// Spinner about the axis out of the screen.
#include "frontend/Rotation.h"

#include "platform/object.h"
#include "platform/time.h"

void Rotation::Update() { transform().rotate(Vec3(0, 0, Time::deltaTime * -100.f)); }
