// Console commands of the physics: `physics debug on|off`, `physics trains`.
#include "app/physics_commands.h"

#include <sstream>

#include "app/console.h"
#include "platform/physics/debug_view.h"
#include "platform/physics/rail.h"
#include "platform/scene.h"

// Registers a single `physics` command that switches the debug view or reports on the trains.
// Argument counts include the command word, so `physics debug on` has size 3. The handler answers
// every input, falling back to the usage error, so it never passes the command on to another
// handler.
void addPhysicsCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  Console::addCommand("physics", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() == 3 && a[1] == "debug" && (a[2] == "on" || a[2] == "off")) {
      PhysicsDebugView::show(a[2] == "on");
      return "ok";
    }
    if (a.size() == 2 && a[1] == "trains") {
      std::ostringstream out;
      out << "ok";
      // Each train adds one entry ended by a semicolon, such as " T speed=2 on=A,B buffer;". With
      // no trains the answer is a bare "ok".
      for (RailConsist* k : World::findObjectsOfType<RailConsist>()) {
        out << " " << k->gameObject()->path() << " speed=" << k->speed() << " on=";
        auto under = k->piecesUnder();
        if (!k->attached()) out << "-";
        for (size_t i = 0; i < under.size(); ++i) out << (i ? "," : "") << under[i]->gameObject()->name;
        if (k->atBufferStop()) out << " buffer";
        out << ";";
      }
      return out.str();
    }
    return "error usage: physics debug on|off | physics trains";
  });
}
