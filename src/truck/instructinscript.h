// An instruction screen: it holds the game nearly still until it is closed; the level's first
// screen leads on to the camera instruction.
#pragma once
#include "platform/registry.h"

class instructinscript : public Behaviour {
 public:
  GameObject* _Camerainstruction = nullptr;
  void Awake() override;
  void closeit();
  void closecaminsok();
  void close2ndins();
  static void describe(Describe<instructinscript>& d);

 private:
  void hideScreen();
};
