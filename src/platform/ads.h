// The advertising mediation service as the game calls it: banner, interstitial load / ready /
// show, rewarded available / show and the rewarded event. It serves the game's own house adverts
// offline; events reach the game on the main thread, in the frame after they happen.
#pragma once
#include <functional>
#include <string>

enum class BannerPosition { Top, Bottom };
enum class AdKind { Interstitial, Rewarded };

class Ads {
 public:
  static void setClientSideCallbacks(bool on);
  static std::string advertiserId();
  static void validateIntegration();
  static void init(const std::string& appKey);
  static bool initialized();
  static bool enabled();  // the setting `ads_enabled`

  static void loadBanner(BannerPosition pos);
  static void hideBanner();
  static bool bannerShown();

  static void loadInterstitial();
  static bool isInterstitialReady();
  static void showInterstitial();

  static bool isRewardedVideoAvailable();
  static void showRewardedVideo();
  // The rewarded event: the player watched a rewarded advert to its end.
  static void setOnRewarded(std::function<void()> fn);
  static void clearOnRewarded();

  // Whoever draws adverts (the UI) presents one and calls `done(completed)` when it closes.
  // Without a presenter (headless) an advert closes, completed, on the next frame.
  using Presenter = std::function<void(AdKind, std::function<void(bool completed)> done)>;
  static void setPresenter(Presenter p);
  static bool showing();

  static void pump();   // called once a frame by the engine's ads system
  static void reset();  // tests
  static int shownCount(AdKind k);
};

void installAdsSystem();
