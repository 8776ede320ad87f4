// Turning wheel.
#include "truck/wheelrotate.h"

#include "platform/object.h"
#include "platform/time.h"

// Scales the turn by the frame's time, so its speed does not depend on the frame rate.
void wheelrotate::Update() { transform().rotate(Vec3(490.f * Time::deltaTime, 0, 0)); }
