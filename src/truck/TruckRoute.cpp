// Route data.
#include "truck/TruckRoute.h"

// Binds the two lists, matched by index, to their field names.
void TruckRoute::describe(Describe<TruckRoute>& d) {
  d.field("points", &TruckRoute::points).field("speeds", &TruckRoute::speeds);
}
