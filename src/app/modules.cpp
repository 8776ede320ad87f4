// The list of modules the app is made of.
#include "app/modules.h"

#include "app/driving_commands.h"
#include "app/options.h"
#include "core/register.h"
#include "driving/register.h"
#include "platform/ads.h"
#include "platform/av.h"
#include "platform/rail/rail.h"
#include "platform/ui.h"

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiComponents();
  registerRailComponents();
  registerAvComponents();
  registerCoreComponents();
  registerDrivingComponents();
}

void installSystems(const AppOptions& options) {
  installAdsSystem();
  installRailSystem();
  installDrivingCommands();
}
