// The planner that plays a manage-train level the way a player does, by tapping its signals
// and switches. It reads the track, predicts when each train will occupy each crossing, holds a
// train at its signal while its way ahead would meet another train there, and sets every switch
// to the branch that leads to a finish without an obstacle.
#pragma once
#include <map>
#include <string>
#include <vector>

class GameObject;
class RailPiece;
class AddForce;
class SignalManagerPaperTrain;
class SwithchManager;

class ManageTrainPlanner {
 public:
  // Reads the level's track, signals, switches, finishes and obstacles.
  void plan();
  // What to tap this frame: signals and switches whose state is not the one the plan wants.
  std::vector<GameObject*> tick();
  // "complete", "failed" or empty while the level runs.
  static std::string outcome();
  // The branch (1 or 2) the plan wants for each switch, in scene order.
  std::vector<int> switchBranches() const;

 private:
  struct Mark {
    float s;   // distance along the piece
    int kind;  // 0 zone, 1 signal, 2 finish, 3 obstacle
    int id;
    float reach = 0;  // zones: how far along the piece the zone reaches either side
  };
  struct Event {
    float d;  // distance from the engine along its way
    const Mark* mark;
  };
  struct Way {
    std::vector<Event> events;
    std::vector<std::pair<RailPiece*, float>> pieces;  // piece and the distance at its start
  };
  struct Train {
    AddForce* engine;
    float front, tail;  // from the engine's centre to its front, and to the back of the last car
    float speed;
    bool moving;
    Way way;
  };

  std::vector<RailPiece*> pieces_;
  std::map<RailPiece*, std::vector<Mark>> marks_;
  std::vector<SignalManagerPaperTrain*> signals_;
  std::vector<SwithchManager*> switches_;
  std::vector<int> wantBranch_;
  std::map<GameObject*, int> pending_;
  std::map<AddForce*, int> granted_;  // trains let through a signal, by engine  // taps sent, by target, and the frames left to see them act

  RailPiece* next(RailPiece* p) const;
  Way walk(RailPiece* from, float s, float maxDist, bool followOff = false) const;
  int branchFor(SwithchManager* sw) const;
  std::vector<Train> trains() const;
};
