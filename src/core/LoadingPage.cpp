// Loading screen behaviour.
#include "core/LoadingPage.h"

#include "core/GameEnums1.h"
#include "platform/scene.h"

void LoadingPage::Start() { startSequence("loadTarget"); }

Task LoadingPage::loadTarget() {
  co_await wait(1.f);
  // The target stays in place after use: opening Loading again opens it again.
  World::loadScene(GameEnums1::sSceneToBeLoaded);
}

void LoadingPage::describe(Describe<LoadingPage>& d) { d.sequence("loadTarget", &LoadingPage::loadTarget); }

void loadViaLoading(const std::string& target) {
  GameEnums1::sSceneToBeLoaded = target;
  World::loadScene("Loading");
}
