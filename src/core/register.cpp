// The foundation's components by their scene names.
#include "core/register.h"

#include "core/AAA.h"
#include "core/GameManager1.h"
#include "core/LoadingPage.h"
#include "core/MyAppStart.h"
#include "core/StartManager.h"

// Ties each core component class to the name that scenes use for it, so renaming a string here
// breaks scenes that still hold the old one.
void registerCoreComponents() {
  auto& r = ComponentRegistry::get();
  r.add<GameManager1>("GameManager1");
  r.add<AAA>("AAA");
  r.add<MyAppStart>("MyAppStart");
  r.add<StartManager>("StartManager");
  r.add<LoadingPage>("LoadingPage");
}
