// The advertising service's house adverts: a full-screen overlay that promotes one of the
// game's own modes, with a close button. A rewarded advert counts down before closing pays.
#pragma once
#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/registry.h"
#include "platform/ui.h"

class HouseAdvert : public Behaviour {
 public:
  Text* Title = nullptr;
  Text* Body = nullptr;
  Text* Countdown = nullptr;
  Image* Icon = nullptr;
  Button* AdClose = nullptr;
  float rewardSeconds = 5.f;

  // Presents adverts through the service from now on (the template assets/prefabs/HouseAdvert).
  static void install();
  static void uninstall();
  static HouseAdvert* showing;

  void OnDestroy() override;
  void Update() override;
  void Close();
  static void describe(Describe<HouseAdvert>& d);

 private:
  void open(AdKind kind, std::function<void(bool)> done);
  void finish(bool completed);
  AdKind kind_ = AdKind::Interstitial;
  std::function<void(bool)> done_;
  float left_ = 0;
  float savedTimeScale_ = 1;
};
