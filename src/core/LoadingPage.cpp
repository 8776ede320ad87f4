// Loading screen behaviour.
#include "core/LoadingPage.h"

#include "core/GameEnums1.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {
const std::string kFallback = "Menu";
}  // namespace

void LoadingPage::Start() { startSequence("loadTarget"); }

Task LoadingPage::loadTarget() {
  co_await wait(1.f);
  // The target stays in place after use: opening Loading again opens it again.
  const std::string target = GameEnums1::sSceneToBeLoaded;
  if (!World::sceneExists(target)) {
    LOG_ERROR("loading screen asked for scene '{}', which cannot open ({}); back to the menu", target,
              World::sceneProblem().empty() ? "it does not exist" : World::sceneProblem());
    World::loadScene(kFallback);
    co_return;
  }
  World::loadScene(target);
  // Still here a frame later: the scene was refused (the log says why). Leave for the menu
  // rather than stand on this screen for good.
  co_await nextFrame();
  if (World::activeSceneName() == "Loading" && target != kFallback) {
    LOG_ERROR("scene '{}' did not open: {}; back to the menu", target, World::lastLoadError());
    World::loadScene(kFallback);
  }
}

void LoadingPage::describe(Describe<LoadingPage>& d) { d.sequence("loadTarget", &LoadingPage::loadTarget); }

void loadViaLoading(const std::string& target) {
  GameEnums1::sSceneToBeLoaded = target;
  World::loadScene("Loading");
}
