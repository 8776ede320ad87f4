// Advertising start-up.
#include "core/MyAppStart.h"

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/settings.h"

// Brings up the advertising service; the static flag outlives the component, so reopening its
// scene does not initialise twice. Callbacks are switched on before init.
bool MyAppStart::started = false;

void MyAppStart::Start() {
  if (started) return;
  started = true;
  Ads::setClientSideCallbacks(true);
  LOG_INFO("advertiser id: {}", Ads::advertiserId());
  Ads::validateIntegration();
  Ads::init(Settings::get("ads_app_key"));
}

void MyAppStart::OnApplicationPause(bool paused) { LOG_INFO("app {}", paused ? "paused" : "resumed"); }
