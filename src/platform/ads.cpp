// Offline house-advert service.
#include "platform/ads.h"

#include <deque>
#include <memory>
#include <random>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace {
// Simulates an advert service with one shared state and a queue of events. A show call marks an
// advert as showing and counts it, then its closing is queued, either by the presenter's callback
// or straight away without one. Ads::pump, run from the system's lateUpdate, takes the queue in
// order, so closing and reward handlers run there and not inside the call that caused them.
struct AdState {
  bool callbacks = false, initialized = false, banner = false;
  bool interstitialLoaded = false, showing = false;
  std::function<void()> onRewarded;
  Ads::Presenter presenter;
  std::deque<std::function<void()>> events;  // delivered by pump() on the main thread
  int shown[2] = {0, 0};
};
AdState& st() {
  static AdState s;
  return s;
}

class AdsSystem : public System {
 public:
  const char* name() const override { return "ads"; }
  void lateUpdate() override { Ads::pump(); }
};

void finished(AdKind kind, bool completed) {
  st().showing = false;
  if (kind == AdKind::Interstitial) st().interstitialLoaded = false;
  if (kind == AdKind::Rewarded && completed) {
    // Queued after showing is cleared, so the reward handler may start another advert; onRewarded
    // is read only on delivery, so a handler cleared meanwhile is not called.
    st().events.push_back([] {
      if (st().onRewarded) st().onRewarded();
    });
  }
}

void present(AdKind kind) {
  auto& s = st();
  s.showing = true;
  s.shown[int(kind)]++;
  if (s.presenter) {
    s.presenter(kind, [kind](bool completed) { st().events.push_back([kind, completed] { finished(kind, completed); }); });
  } else {
    s.events.push_back([kind] { finished(kind, true); });
  }
}
}  // namespace

void Ads::setClientSideCallbacks(bool on) { st().callbacks = on; }

std::string Ads::advertiserId() {
  // A stable-per-run anonymous identifier: no device identifier exists on the desktop.
  static std::string id = [] {
    std::random_device rd;
    char buf[40];
    // Casting before the shift keeps all 32 bits: 89abcdef becomes 89abcdef0000, the twelve digits
    // of the last group.
    snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012llx", rd(), (unsigned long long)rd() << 16);
    return std::string(buf);
  }();
  return id;
}

void Ads::validateIntegration() { LOG_INFO("adverts: house adverts, offline; integration ok"); }

void Ads::init(const std::string& appKey) {
  bool valid = appKey.size() == 8 && appKey.find_first_not_of("0123456789abcdef") == std::string::npos;
  // A bad key only warns; initialisation still completes.
  if (!valid) LOG_WARN("adverts: the application key setting is not 8 lowercase hexadecimal characters");
  st().initialized = true;
  LOG_INFO("adverts: initialised{}", enabled() ? "" : " (switched off by setting)");
}

bool Ads::initialized() { return st().initialized; }
bool Ads::enabled() { return Settings::getBool("ads_enabled", true); }

void Ads::loadBanner(BannerPosition) {
  if (!enabled()) return;
  st().banner = true;
}
void Ads::hideBanner() { st().banner = false; }
bool Ads::bannerShown() { return st().banner; }

void Ads::loadInterstitial() {
  if (!enabled()) return;
  st().interstitialLoaded = true;
}
bool Ads::isInterstitialReady() { return enabled() && st().interstitialLoaded && !st().showing; }
void Ads::showInterstitial() {
  if (!isInterstitialReady()) return;
  present(AdKind::Interstitial);
}

bool Ads::isRewardedVideoAvailable() { return enabled() && !st().showing; }
void Ads::showRewardedVideo() {
  if (!isRewardedVideoAvailable()) return;
  present(AdKind::Rewarded);
}
void Ads::setOnRewarded(std::function<void()> fn) { st().onRewarded = std::move(fn); }
void Ads::clearOnRewarded() { st().onRewarded = nullptr; }
void Ads::setPresenter(Presenter p) { st().presenter = std::move(p); }
bool Ads::showing() { return st().showing; }

void Ads::pump() {
  auto& q = st().events;
  // The count is taken first, so events queued by a handler wait for the next pump. Without a
  // presenter a rewarded advert thus closes in one pump and pays out in the next. The empty check
  // covers a handler that calls reset.
  size_t n = q.size();
  for (size_t i = 0; i < n && !q.empty(); ++i) {
    auto ev = std::move(q.front());
    q.pop_front();
    ev();
  }
}

void Ads::reset() {
  // Pending events and the reward handler are dropped; only the presenter survives.
  auto presenter = st().presenter;
  st() = AdState();
  st().presenter = presenter;
}

int Ads::shownCount(AdKind k) { return st().shown[int(k)]; }

void installAdsSystem() { Engine::addSystem(std::make_shared<AdsSystem>()); }
