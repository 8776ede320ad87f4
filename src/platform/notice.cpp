// The player notice and the system that retries the progress store's kept values.
#include "platform/notice.h"

#include <memory>

#include "platform/engine.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {
// Holds one notice at a time: show replaces text and deadline together, and current drops the text
// once the deadline has passed, so expiry needs no update of its own.
std::string gText;
double gUntil = 0;

class StoreSystem : public System {
 public:
  const char* name() const override { return "store"; }
  void lateUpdate() override {
    Store& s = Prefs::store();
    // Flushed before the notice is taken, so one that the flush leaves behind is shown in the same
    // frame.
    if (s.unsavedCount() > 0) s.flush();
    if (std::string n = s.takeNotice(); !n.empty()) Notice::show(n);
  }
};
}  // namespace

void Notice::show(const std::string& text, float seconds) {
  gText = text;
  gUntil = Time::unscaledTime + seconds;
}

const std::string& Notice::current() {
  static const std::string none;
  if (!gText.empty() && Time::unscaledTime >= gUntil) gText.clear();
  return gText.empty() ? none : gText;
}

void Notice::reset() {
  gText.clear();
  gUntil = 0;
}

void installStoreSystem() { Engine::addSystem(std::make_shared<StoreSystem>()); }
