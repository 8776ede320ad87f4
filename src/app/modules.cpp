// The list of modules the app is made of.
#include "app/modules.h"

#include "app/options.h"
#include "core/register.h"
#include "platform/ads.h"
#include "platform/physics/physics.h"
#include "platform/ui.h"

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiComponents();
  registerCoreComponents();
  registerPhysicsComponents();
}

void installSystems(const AppOptions& options) {
  installAdsSystem();
  installPhysicsSystems();
}
