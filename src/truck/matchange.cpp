// White paint.
#include "truck/matchange.h"

#include "platform/render.h"

// Sets its renderer, if there is one, to opaque white on waking.
void matchange::Awake() {
  if (m) m->color = Color(1, 1, 1, 1);
}

void matchange::describe(Describe<matchange>& d) { d.field("m", &matchange::m); }
