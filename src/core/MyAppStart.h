// Starts the advertising service once per app run, before the first advert request.
#pragma once
#include "platform/registry.h"

class MyAppStart : public Behaviour {
 public:
  static bool started;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  static void describe(Describe<MyAppStart>& d) {}
};
