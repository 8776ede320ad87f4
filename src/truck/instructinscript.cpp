// Instruction screens.
#include "truck/instructinscript.h"

#include "platform/time.h"

void instructinscript::Awake() { Time::timeScale = 0.00001f; }

// The pressed button's whole screen goes, not the button alone; the object that carries this
// component stays, so the camera instruction can follow.
void instructinscript::hideScreen() {
  for (GameObject* c : gameObject()->children())
    if (c != _Camerainstruction) c->setActive(false);
}

void instructinscript::closeit() {
  Time::timeScale = 1;
  hideScreen();
  invoke("activecamins", 1.5f, [this] {
    if (_Camerainstruction) _Camerainstruction->setActive(true);
    Time::timeScale = 0.00001f;
  });
}

void instructinscript::closecaminsok() {
  Time::timeScale = 1;
  if (_Camerainstruction) _Camerainstruction->setActive(false);
}

void instructinscript::close2ndins() {
  Time::timeScale = 1;
  hideScreen();
}

void instructinscript::describe(Describe<instructinscript>& d) {
  d.field("_Camerainstruction", &instructinscript::_Camerainstruction)
      .op("closeit", &instructinscript::closeit)
      .op("closecaminsok", &instructinscript::closecaminsok)
      .op("close2ndins", &instructinscript::close2ndins);
}
