// A driver that wins driving levels through the player's own controls: it plans the route to
// the end station over the rail pieces, sets the junction buttons ahead of each junction, and
// holds a cruising speed with the lever and the brake, and stops before red signals until they
// turn green.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

class RailPiece;
class RailConsist;
class SignalManager;

class DrivingBot {
 public:
  // Shown speed the bot cruises at: below the overspeed limit of 150 with a margin.
  int cruiseSpeed = 140;
  // A bot that runs red signals, to show that doing so ends in the crossing train.
  bool obeySignals = true;

  // Reads the running level; false when it is not a driving level the bot can drive.
  bool plan();
  // One frame's decisions; call before each frame.
  void tick();
  // "complete", "failed", or "" while the level runs.
  static std::string outcome();
  // How many junction decisions the plan holds (for tests and the log).
  size_t decisions() const { return choices_.size(); }
  // The turn (-1 left, 0 straight on, 1 right) the plan takes at each junction, in order.
  std::vector<int> turns() const;
  // How far the front of the train has come along the planned route, and where each signal
  // on the route stands along it (metres).
  float routePosition() const;
  size_t signalsOnRoute() const { return signals_.size(); }
  // Metres from the train's front to the next red signal on the route, or a negative number.
  float redSignalAhead() const;

 private:
  struct Choice {
    RailPiece* piece;  // the piece the train must take
    int turn;          // -1 left, 1 right, 0 straight on
  };
  struct Signal {
    SignalManager* signal;
    float at;  // along the route
  };
  void steerJunctions();
  void holdSpeed();
  void stopForSignal(float v);
  float along(const Vec3& p) const;
  RailConsist* consist_ = nullptr;
  std::vector<Choice> choices_;
  std::vector<RailPiece*> path_;
  std::vector<float> pathStart_;  // route distance at the start of each piece of path_
  std::vector<Signal> signals_;
  float frontOffset_ = 0;  // from the train's origin to its front
  size_t next_ = 0;
  int lastTurnPressed_ = 99;
  bool braking_ = false;
  bool stopping_ = false;  // holding before a red signal until it turns green
  int zeroLeverFrames_ = 0;
  float lever_ = 1;
};
