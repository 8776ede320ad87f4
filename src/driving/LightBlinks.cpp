// Blinking lamp: on for a second, off for a second, then the sequence starts itself again.
#include "driving/LightBlinks.h"

#include "platform/render.h"

void LightBlinks::Start() { startSequence("blink"); }

Task LightBlinks::blink() {
  Light* light = gameObject()->getComponent<Light>();
  if (light) light->setEnabled(true);
  co_await wait(1.f);
  if (light) light->setEnabled(false);
  co_await wait(1.f);
  startSequence("blink");
}

void LightBlinks::describe(Describe<LightBlinks>& d) { d.sequence("blink", &LightBlinks::blink); }
