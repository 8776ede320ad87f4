// Clip bank.
#include "manage_train/Audios.h"

// Hands the shared instance pointer to becomeInstance on waking and describes the four clip names,
// with the same defaults as their initialisers.
Audios* Audios::instance = nullptr;

void Audios::Awake() { becomeInstance(instance); }

void Audios::describe(Describe<Audios>& d) {
  d.field("_trainEngine", &Audios::_trainEngine, std::string("engine_idle"))
      .field("trainBake", &Audios::trainBake, std::string("brake"))
      .field("LC_Sound", &Audios::LC_Sound, std::string("jingle_win"))
      .field("LF_Sound", &Audios::LF_Sound, std::string("jingle_fail"));
}
