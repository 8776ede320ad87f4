// Test components that record what the engine calls on them.
#pragma once
#include <new>
#include <string>
#include <vector>

#include "platform/registry.h"

// Every lifecycle call appends "<name>.<Call>" to one shared journal.
std::vector<std::string>& journal();

class Probe : public Behaviour {
 public:
  std::string label = "p";
  std::string type;  // a field that shares its name with the scene files' class key
  GameObject* other = nullptr;
  int counter = 0;
  std::vector<double> stamps;
  void Awake() override { journal().push_back(label + ".Awake"); }
  void OnEnable() override { journal().push_back(label + ".OnEnable"); }
  void Start() override { journal().push_back(label + ".Start"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal().push_back(label + ".OnDestroy"); }
  void bump() { ++counter; }
  int updates = 0;
  int fixedUpdates = 0;
  static void describe(Describe<Probe>& d);
};

// A screen-wide singleton, as the game's controllers are.
class SingletonProbe : public Behaviour {
 public:
  static SingletonProbe* instance;
  void Awake() override { becomeInstance(instance); }
  static void describe(Describe<SingletonProbe>&) {}
};

// A component that asks for more memory than there is while it wakes.
class GreedyProbe : public Behaviour {
 public:
  void Awake() override { throw std::bad_alloc(); }
  static void describe(Describe<GreedyProbe>&) {}
};

void registerProbes();
