// The consent screen: the privacy notice on the first start, then on to the start screen.
#pragma once
#include "platform/registry.h"

class AAA : public Behaviour {
 public:
  GameObject* PrivacyPopUp = nullptr;

  void Start() override;
  void Up();
  void AcceptClick();
  void PrivacyClick();
  void TermsClick();
  static void describe(Describe<AAA>& d);
};
