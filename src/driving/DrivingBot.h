// A driver that wins driving levels through the player's own controls: it plans the route to
// the end station over the rail pieces, sets the junction buttons ahead of each junction, and
// holds a cruising speed with the lever and the brake.
#pragma once
#include <string>
#include <vector>

class RailPiece;
class RailConsist;

class DrivingBot {
 public:
  // Shown speed the bot cruises at: below the overspeed limit of 150 with a margin.
  int cruiseSpeed = 140;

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

 private:
  struct Choice {
    RailPiece* piece;  // the piece the train must take
    int turn;          // -1 left, 1 right, 0 straight on
  };
  void steerJunctions();
  void holdSpeed();
  RailConsist* consist_ = nullptr;
  std::vector<Choice> choices_;
  size_t next_ = 0;
  int lastTurnPressed_ = 99;
  bool braking_ = false;
  int zeroLeverFrames_ = 0;
  float lever_ = 1;
};
