// House adverts over the running screen. The overlay survives scene changes and freezes the
// game while it is open, as a full-screen advert does on a phone.
#include "frontend/HouseAdvert.h"

#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"

HouseAdvert* HouseAdvert::showing = nullptr;

namespace {
struct Promotion {
  const char* title;
  const char* body;
  const char* icon;
};
// The game's own modes, shown in turn.
const Promotion kPromotions[] = {
    {"Tanker Truck", "Take the fuel out on the open road: ten timed levels behind the wheel of a tanker truck.",
     "icon_truck"},
    {"Rerizuv izi Zuvizo", "Slide and turn the track tiles until the path joins and the ball rolls home.", "star"},
    {"Manage the Trains", "Tap the signals and switches so that every train reaches its finish without a crash.",
     "icon_signal"},
    {"The Garage", "Nine trains wait on the turntable. Earn coins on the rails and drive them all.", "icon_train"},
};
int gNextPromotion = 0;
}  // namespace

void HouseAdvert::install() {
  Ads::setPresenter([](AdKind kind, std::function<void(bool)> done) {
    GameObject* tpl = nullptr;
    try {
      tpl = World::prefab("HouseAdvert");
    } catch (const std::exception& e) {
      LOG_ERROR("house advert cannot be drawn: {}", e.what());
    }
    GameObject* obj = tpl ? World::instantiate(tpl) : nullptr;
    HouseAdvert* ad = obj ? obj->getComponent<HouseAdvert>() : nullptr;
    if (!ad) {
      if (obj) World::destroy(obj);
      done(false);
      return;
    }
    World::dontDestroyOnLoad(obj);
    ad->open(kind, std::move(done));
  });
}

void HouseAdvert::uninstall() { Ads::setPresenter(nullptr); }

void HouseAdvert::open(AdKind kind, std::function<void(bool)> done) {
  kind_ = kind;
  done_ = std::move(done);
  showing = this;
  const Promotion& p = kPromotions[gNextPromotion++ % std::size(kPromotions)];
  if (Title) Title->text = p.title;
  if (Body) Body->text = p.body;
  if (Icon) Icon->sprite = p.icon;
  left_ = kind == AdKind::Rewarded ? rewardSeconds : 0.f;
  savedTimeScale_ = Time::timeScale;
  Time::timeScale = 0;
  Update();
}

void HouseAdvert::Update() {
  if (!done_) return;
  left_ = std::max(0.f, left_ - Time::unscaledDeltaTime);
  if (!Countdown) return;
  if (kind_ == AdKind::Interstitial)
    Countdown->text = "Advert";
  else if (left_ > 0)
    Countdown->text = "Reward in " + std::to_string(int(std::ceil(left_))) + " s";
  else
    Countdown->text = "Reward earned! Close to collect your coins.";
}

void HouseAdvert::Close() { finish(kind_ == AdKind::Interstitial || left_ <= 0); }

void HouseAdvert::finish(bool completed) {
  if (!done_) return;
  auto done = std::move(done_);
  done_ = nullptr;
  if (showing == this) showing = nullptr;
  // Something else (a pause menu) may have set its own time scale meanwhile; keep that.
  if (Time::timeScale == 0) Time::timeScale = savedTimeScale_;
  done(completed);
  World::destroy(gameObject());
}

void HouseAdvert::OnDestroy() {
  // Closed without the button (the app ends): the advert was not watched to its end.
  finish(false);
}

void HouseAdvert::describe(Describe<HouseAdvert>& d) {
  d.field("Title", &HouseAdvert::Title)
      .field("Body", &HouseAdvert::Body)
      .field("Countdown", &HouseAdvert::Countdown)
      .field("Icon", &HouseAdvert::Icon)
      .field("AdClose", &HouseAdvert::AdClose)
      .field("rewardSeconds", &HouseAdvert::rewardSeconds, 5.f)
      .op("Close", &HouseAdvert::Close);
}
