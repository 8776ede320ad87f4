// The engine's car list.
#include "manage_train/DetectChild.h"

void DetectChild::describe(Describe<DetectChild>& d) { d.field("child", &DetectChild::child); }
