// Camera fit.
#include "manage_train/ManageTrainCamera.h"

#include <cmath>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"

void ManageTrainCamera::LateUpdate() {
  auto* cam = gameObject()->getComponent<Camera>();
  if (!cam || Screen::height <= 0) return;
  float aspect = float(Screen::width) / float(Screen::height);
  // Keep the horizontal view that the base view has at 16:9 at least.
  float t = std::tan(glm::radians(baseFov) / 2);
  float needed = t * (16.f / 9.f) / std::max(aspect, 0.1f);
  cam->fieldOfView = glm::degrees(2 * std::atan(std::max(t, needed)));
}

void ManageTrainCamera::describe(Describe<ManageTrainCamera>& d) {
  d.field("baseFov", &ManageTrainCamera::baseFov, 50.f);
}
