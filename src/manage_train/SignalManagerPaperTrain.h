// A tappable trackside signal: red stops the trains whose engine is in its volume, green lets
// them pass. Each tap flips it.
#pragma once
#include "platform/registry.h"

class MeshRenderer;

class SignalManagerPaperTrain : public Behaviour {
 public:
  bool SignalOff = true;  // true: red
  // The two looks of the signal: the colour its lamp takes.
  Color _red{0.86f, 0.12f, 0.1f, 1};
  Color _green{0.15f, 0.8f, 0.25f, 1};

  void Start() override;
  void OnTap() override;
  static void describe(Describe<SignalManagerPaperTrain>& d);

 private:
  // The lamp shows the look; the "Stop" and "Go" boards beside it change shape with it, so the
  // state does not hang on colour alone.
  void showLook();
};
