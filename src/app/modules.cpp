// The list of modules the app is made of.
#include "app/modules.h"

#include "app/options.h"
#include "core/register.h"
#include "frontend/register.h"
#include "platform/active_switch.h"
#include "platform/ads.h"
#include "platform/tween.h"
#include "platform/ui.h"

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiComponents();
  registerActiveSwitch();
  registerCoreComponents();
  registerFrontendComponents();
}

void installSystems(const AppOptions& options) {
  installAdsSystem();
  installTweenSystem();
  installFrontend(!options.headless);
}
