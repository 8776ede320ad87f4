// The manage-train mode's clip bank.
#pragma once
#include <string>

#include "platform/registry.h"

// Holds four clip names as strings that scene data can replace, with a static pointer for shared
// access.
class Audios : public Behaviour {
 public:
  static Audios* instance;
  std::string _trainEngine = "engine_idle";
  std::string trainBake = "brake";
  std::string LC_Sound = "jingle_win";
  std::string LF_Sound = "jingle_fail";
  void Awake() override;
  static void describe(Describe<Audios>& d);
};
