// The list of modules the app is made of.
#include "app/modules.h"

#include "app/clock_commands.h"
#include "app/driving_commands.h"
#include "app/options.h"
#include "app/physics_commands.h"
#include "app/puzzle_commands.h"
#include "app/reminders.h"
#include "app/render_commands.h"
#include "app/truck_commands.h"
#include "core/register.h"
#include "driving/register.h"
#include "frontend/register.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/notifications.h"
#include "platform/physics/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/window.h"
#include "platform/web.h"
#include "platform/wiring.h"
#include "promo/register.h"
#include "puzzle/register.h"
#include "truck/register.h"
#include "weather/register.h"

// Brings the app together in two steps: registering component types with the console commands of
// two modes, and installing the engine systems from the parsed options. The static flag makes a
// second registration return at once; it also covers addPuzzleCommands(), which has no guard of
// its own.
void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiComponents();
  registerWiringComponents();
  registerRenderComponents();
  registerAudioComponents();
  registerCoreComponents();
  registerFrontendComponents();
  registerPhysicsComponents();
  registerDrivingComponents();
  registerPuzzleComponents();
  registerTruckComponents();
  registerWeatherComponents();
  registerPromoComponents();
  addPuzzleCommands();
  addTruckCommands();
}

// Has no guard like the one in registerAllComponents(), so each call runs every installer again.
// Mind the sense of the flag: the window and audio installers take headless as it is, the frontend
// and notification installers take its negation.
void installSystems(const AppOptions& options) {
  installWindowSystems(options.headless, options.width, options.height);
  addRenderCommands();
  installUiSystem();
  installPhysicsSystems();
  addPhysicsCommands();
  installAdsSystem();
  installAudioSystem(options.headless, options.audioWav);
  installTweenSystem();
  installWebSystem();
  installFrontend(!options.headless);
  installDrivingCommands();
  addClockCommands();
  // The folder and settings file of this run, written as command-line arguments and passed on with
  // the executable's path. An empty value is left out together with its flag, because
  // AppOptions::parse() refuses an empty --data-dir.
  std::vector<std::string> runArgs;
  if (!options.dataDir.empty()) runArgs.insert(runArgs.end(), {"--data-dir", options.dataDir});
  if (!options.settingsFile.empty()) runArgs.insert(runArgs.end(), {"--settings", options.settingsFile});
  installNotificationSystem(!options.headless, options.exePath, runArgs);
  addReminderCommands();
}
