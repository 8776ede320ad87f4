// Euler-angle conversion matching quatFromEuler's Z-X-Y order.
#include "platform/math.h"

#include <cmath>

Vec3 eulerFromQuat(const Quat& q) {
  Mat4 m = glm::mat4_cast(q);
  // m = Ry * Rx * Rz; m[2][1] = -sin(x) in column-major (column 2, row 1).
  float sx = -m[2][1];
  sx = sx < -1 ? -1 : (sx > 1 ? 1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (d[i] < 0) d[i] += 360.f;
  return d;
}
