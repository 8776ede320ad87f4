// A balance on screen (coins or the daily reward's bars) that follows the game manager's
// in-memory count, so a claim or a purchase shows at once wherever the balance stands.
#pragma once
#include <string>

#include "platform/registry.h"

class Text;

class CurrencyLabel : public Behaviour {
 public:
  std::string currency = "bars";  // "coins" or "bars"

  void Start() override;
  void Update() override;
  static void describe(Describe<CurrencyLabel>& d);

 private:
  void show(int value);
  int shown_ = 0;
};
