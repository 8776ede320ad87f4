// The shared dialog panel of the puzzle screens: it holds the named dialogs and shows one.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class GenericDialog : public Behaviour {
 public:
  std::vector<GameObject*> dialogs;

  void SetActiveDialog(const std::string& name);
  // Set up as the panel is made, so that it never covers its screen's first frame.
  void Awake() override;
  void OnDestroy() override;
  static void describe(Describe<GenericDialog>& d);
};
