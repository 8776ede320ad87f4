// A level's road as the drivers see it: points along the lane to keep, each with the speed that
// is safe there (the bot drives by it; level designers read it as the road's plan).
#pragma once
#include <vector>

#include "platform/registry.h"

class TruckRoute : public Behaviour {
 public:
  std::vector<Vec3> points;
  std::vector<float> speeds;  // m/s, one per point
  static void describe(Describe<TruckRoute>& d);
};
