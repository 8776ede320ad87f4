// The start screen: location permission, the banner, play and weather.
#pragma once
#include "platform/registry.h"

class StartManager : public Behaviour {
 public:
  static constexpr const char* kLocationPermission = "android.permission.ACCESS_FINE_LOCATION";
  void Start() override;
  void showBannerAd();
  void ShowWeather();
  void PlayGame();
  static void describe(Describe<StartManager>& d);
};
