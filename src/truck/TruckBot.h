// A driver that takes a truck level to its outcome through the player's own controls: the
// gamepad's throttle, brake and stick along the level's route, and the buttons of the
// instruction screens and of the rating request, pressed as a player presses them.
#pragma once
#include <functional>
#include <string>
#include <vector>

class Vehicle;

class TruckBot {
 public:
  struct Driver {
    std::function<void(int)> stepFrames;
    std::function<std::string(const std::string&)> execute;  // a console command, for presses
    float frameTime = 1.f / 60.f;
  };
  // "ok complete", "ok failed" or "error ..."; nothing when the running scene is no truck level.
  static std::string run(Driver& d);
  // "complete", "failed", or "" while the level runs.
  static std::string outcome();
  // The vehicle the player drives now (the second one once it has taken over), or null.
  static Vehicle* driving();

  // One frame's decisions for the vehicle: sets the gamepad axes.
  void drive(Vehicle* v, float dt);
  void release();

 private:
  bool closeScreens(Driver& d);
  std::vector<float> along_;
  size_t near_ = 0;
  const void* route_ = nullptr;
};
