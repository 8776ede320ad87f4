// railhaul: the game in a window, or the automation console with --headless.
#include <cstdio>
#include <iostream>

#include "app/app.h"
#include "app/console.h"
#include "app/options.h"
#include "app/reminders.h"
#include "app/run.h"

// Turns the command line into a process exit status: 2 with the usage text on stderr for a bad
// argument, otherwise the help, the version, one reminder or the game. The order of the tests
// settles combined flags, so a bad argument beats --help, and --help beats --version.
int main(int argc, char** argv) {
  AppOptions options;
  if (auto err = AppOptions::parse(argc, argv, options)) {
    std::fprintf(stderr, "railhaul: %s\n\n%s", err->c_str(), AppOptions::usage().c_str());
    return 2;
  }
  if (options.help) {
    std::cout << AppOptions::usage();
    return 0;
  }
  if (options.version) {
    std::cout << "railhaul " << RAILHAUL_VERSION << "\n";
    return 0;
  }
  if (options.deliverReminder) return deliverReminder(options);
  return runGame(options);
}
