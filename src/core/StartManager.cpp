// Start screen behaviour.
#include "core/StartManager.h"

#include "platform/ads.h"
#include "platform/scene.h"
#include "platform/system.h"

// Asks for the location permission if it is not yet granted, then schedules the banner for one
// second later without waiting for the answer. The other methods open the weather or menu scene.
void StartManager::Start() {
  if (!Permissions::hasUserAuthorizedPermission(kLocationPermission))
    Permissions::requestUserPermission(kLocationPermission);
  invoke("showBannerAd", 1.f);
}

void StartManager::showBannerAd() { Ads::loadBanner(BannerPosition::Top); }
void StartManager::ShowWeather() { World::loadScene("weatherReport"); }
void StartManager::PlayGame() { World::loadScene("Menu"); }

void StartManager::describe(Describe<StartManager>& d) {
  // Start schedules this method by its text name, so keep both spellings alike.
  d.op("showBannerAd", &StartManager::showBannerAd)
      .op("ShowWeather", &StartManager::ShowWeather)
      .op("PlayGame", &StartManager::PlayGame);
}
