// Spinner about the axis out of the screen.
#include "frontend/LoadingRotate.h"

#include "platform/object.h"
#include "platform/time.h"

void LoadingRotate::Update() { transform().rotate(Vec3(0, 0, Time::deltaTime * -100.f)); }
