// Consent screen behaviour.
#include "core/AAA.h"

#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"

void AAA::Start() {
  if (Prefs::hasKey("privacy")) {
    if (PrivacyPopUp) PrivacyPopUp->setActive(false);
    invoke("Up", 1.f);
    return;
  }
  if (PrivacyPopUp) PrivacyPopUp->setActive(true);
  // Stored as soon as the notice shows: quitting now does not show it again next time.
  Prefs::setInt("privacy", 1);
}

void AAA::Up() { World::loadScene(1); }
void AAA::AcceptClick() { World::loadScene(1); }
void AAA::PrivacyClick() { SystemServices::openUrl(Settings::get("privacy_url")); }
void AAA::TermsClick() { SystemServices::openUrl(Settings::get("terms_url")); }

void AAA::describe(Describe<AAA>& d) {
  d.field("PrivacyPopUp", &AAA::PrivacyPopUp)
      .op("Up", &AAA::Up)
      .op("AcceptClick", &AAA::AcceptClick)
      .op("PrivacyClick", &AAA::PrivacyClick)
      .op("TermsClick", &AAA::TermsClick);
}
