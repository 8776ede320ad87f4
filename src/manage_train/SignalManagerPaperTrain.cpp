// Signal taps.
#include "manage_train/SignalManagerPaperTrain.h"

#include "manage_train/SignalHelpManager.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/time.h"

// Keeps a signal's state in SignalOff and redraws the lamp and boards from it, at the start and
// after each tap. A tap to red also ends the signal hint.
void SignalManagerPaperTrain::Start() { showLook(); }

void SignalManagerPaperTrain::showLook() {
  if (auto* r = gameObject()->getComponent<MeshRenderer>()) r->color = SignalOff ? _red : _green;
  if (GameObject* stop = gameObject()->findChild("Stop")) stop->setActive(SignalOff);
  if (GameObject* go = gameObject()->findChild("Go")) go->setActive(!SignalOff);
}

void SignalManagerPaperTrain::OnTap() {
  if (SignalOff) {
    SignalOff = false;
  } else {
    SignalOff = true;
    // The instance is null where no hint exists, and the time scale is then left alone. Turning a
    // signal green does not end the hint.
    if (SignalHelpManager* help = SignalHelpManager::instance) {
      Time::timeScale = 1;
      if (help->greenButton) help->greenButton->gameObject()->setActive(false);
    }
  }
  // The look is derived from SignalOff, so this has to follow the flip.
  showLook();
}

void SignalManagerPaperTrain::describe(Describe<SignalManagerPaperTrain>& d) {
  d.field("SignalOff", &SignalManagerPaperTrain::SignalOff, true)
      .field("_red", &SignalManagerPaperTrain::_red)
      .field("_green", &SignalManagerPaperTrain::_green)
      .op("OnTap", &SignalManagerPaperTrain::OnTap);
}
