// White body paint.
#include "truck/bodymatchanger.h"

#include "platform/render.h"

// Sets the renderers in its list to opaque white on waking, skipping empty entries.
void bodymatchanger::Awake() {
  for (MeshRenderer* m : bodymat)
    if (m) m->color = Color(1, 1, 1, 1);
}

void bodymatchanger::describe(Describe<bodymatchanger>& d) { d.field("bodymat", &bodymatchanger::bodymat); }
