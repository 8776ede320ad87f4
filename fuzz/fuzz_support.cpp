// What every fuzz target shares: the game's log is silenced before the first input, since every
// refused input would otherwise print a line and slow the run to the speed of the terminal.
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  logging::init("", true);
  spdlog::set_level(spdlog::level::off);
  return 0;
}
