// Test entry point: quiet logs, headless sound, the source tree's assets, no address off this
// machine, and a watchdog that fails a hung test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log.h"
#include "support/hang_watchdog.h"
#include "support/local_addresses.h"

int main(int argc, char** argv) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("RAILHAUL_QUIET", "1", 0);
  keepWebAddressesLocal(RAILHAUL_SOURCE_DIR "/assets/settings.toml");
  logging::init("", true);
  ::testing::InitGoogleTest(&argc, argv);
  installHangWatchdog();
  return RUN_ALL_TESTS();
}
