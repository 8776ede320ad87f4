// The loading screen: one second, then the scene named by GameEnums1::sSceneToBeLoaded.
#pragma once
#include "platform/registry.h"

class LoadingPage : public Behaviour {
 public:
  void Start() override;
  Task loadTarget();
  static void describe(Describe<LoadingPage>& d);
};

// The loading hand-off every "via Loading" scene change uses.
void loadViaLoading(const std::string& target);
