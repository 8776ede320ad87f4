// Main menu steps and its button table.
#include "frontend/MenuManager.h"

#include "core/GameEnums1.h"
#include "core/LoadingPage.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "promo/ReadXML.h"

// Runs the main menu: Start prepares the screen and schedules the adverts, and OnClick maps the id
// text sent by a button to a scene load, a panel switch, a web page or quitting. Ids are compared
// exactly, case and spaces included, and an unknown one does nothing.
bool MenuManager::isBannerLoaded = false;

namespace {
// Panels the scene leaves unassigned are skipped, so callers need no null checks.
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void MenuManager::Start() {
  Screen::neverSleep = true;
  // The key is stored as soon as the popup is shown, so it appears on the first visit only.
  if (!Prefs::hasKey("privacy")) {
    show(PrivacyPopUp, true);
    Prefs::setInt("privacy", 1);
  }
  if (totalCoins) totalCoins->text = std::to_string(Prefs::getCount("totalCoins"));
  // ShowBanner is found by name and therefore also stands as an op in describe.
  invoke("ShowBanner", 2.f);
}

void MenuManager::ShowBanner() {
  Ads::loadInterstitial();
  Ads::loadBanner(BannerPosition::Top);
}

void MenuManager::OnClick(const std::string& id) {
  if (id == "Play") {
    loadViaLoading("LevelSelection");
  } else if (id == "FbShareTrain") {
    // The flag is stored before the scene loads, so it is already set when TrainSelection starts.
    Prefs::setInt("FbTrainShareBtn", 1);
    World::loadScene("TrainSelection");
  } else if (id == "weather") {
    World::loadScene("weatherReport");
  } else if (id == "Settings") {
    show(Settings, true);
  } else if (id == "CloseSettings") {
    show(Settings, false);
  } else if (id == "ClickPromo") {
    // Before the feed has supplied a link there is nothing to open; the panel still closes.
    if (!ReadXML::crossPromoLink.empty()) SystemServices::openUrl(ReadXML::crossPromoLink);
    show(CrossPromo, false);
  } else if (id == "ClosePromo") {
    show(CrossPromo, false);
  } else if (id == "privacy") {
    // The leading :: is needed because this class has a member called Settings, the panel, which
    // hides the global Settings that holds the addresses.
    SystemServices::openUrl(::Settings::get("privacy_url"));
  } else if (id == "terms") {
    SystemServices::openUrl(::Settings::get("terms_url"));
  } else if (id == "more games") {
    SystemServices::openUrl(::Settings::get("more_games_url"));
  } else if (id == "LikeUs") {
    SystemServices::openUrl(::Settings::get("store_url"));
  } else if (id == "exityes") {
    SystemServices::quit();
  }
}

// The op names are the texts by which OnClick and ShowBanner are reached from outside the code.
void MenuManager::describe(Describe<MenuManager>& d) {
  d.field("CrossPromo", &MenuManager::CrossPromo)
      .field("Settings", &MenuManager::Settings)
      .field("promoText", &MenuManager::promoText)
      .field("NoConnection", &MenuManager::NoConnection)
      .field("_menuAudio", &MenuManager::_menuAudio)
      .field("totalCoins", &MenuManager::totalCoins)
      .field("PrivacyPopUp", &MenuManager::PrivacyPopUp)
      .op("OnClick", &MenuManager::OnClick)
      .op("ShowBanner", &MenuManager::ShowBanner);
}
