// Registration of the test components.
#include "probe.h"

std::vector<std::string>& journal() {
  // Built on the first call, so it is ready whichever file asks first.
  static std::vector<std::string> j;
  return j;
}

SingletonProbe* SingletonProbe::instance = nullptr;

void Probe::describe(Describe<Probe>& d) {
  d.field("label", &Probe::label, "p").field("type", &Probe::type).field("other", &Probe::other).field("counter", &Probe::counter, 0).op("bump", &Probe::bump);
}

void registerProbes() {
  static bool done = false;
  // Every test's SetUp calls this, but the classes are registered once per process.
  if (done) return;
  done = true;
  ComponentRegistry::get().add<Probe>("Probe");
  ComponentRegistry::get().add<SingletonProbe>("SingletonProbe");
  ComponentRegistry::get().add<GreedyProbe>("GreedyProbe");
}
