// `autoplay` in a truck level: the truck bot drives the level to its outcome.
#include "app/truck_commands.h"

#include "app/console.h"
#include "truck/TruckBot.h"

void addTruckCommands() {
  Console::addCommand("autoplay", [](Console& c, const std::vector<std::string>&) -> std::optional<std::string> {
    TruckBot::Driver d{[&c](int n) { c.stepFrames(n); }, [&c](const std::string& line) { return c.execute(line); },
                       c.frameTime()};
    std::string r = TruckBot::run(d);
    if (r.empty()) return std::nullopt;
    return r;
  });
}
