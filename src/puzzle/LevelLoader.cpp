// Level scene start-up and the per-frame call into the controller.
#include "puzzle/LevelLoader.h"

#include "platform/ads.h"
#include "platform/input.h"
#include "platform/render.h"
#include "puzzle/GameManagerBall.h"

// Ties a level scene to the controller: Start sets the portrait screen and the camera's background
// before the level is loaded, Update passes on each frame, and OnDestroy tells the controller that
// the scene is going. The controller calls are skipped when there is no live one.
void LevelLoader::Start() {
  Screen::setOrientation(ScreenOrientation::Portrait);
  if (Ads::initialized()) Ads::loadInterstitial();
  if (Camera* c = Camera::main()) {
    c->backgroundColor = cameraColor;
    c->clearFlags = CameraClear::SolidColor;
  }
  if (GameManagerBall::instance) GameManagerBall::instance->LoadLevel();
}

void LevelLoader::Update() {
  if (GameManagerBall::instance) GameManagerBall::instance->UpdateLevel();
}

void LevelLoader::OnDestroy() {
  if (GameManagerBall::instance) GameManagerBall::instance->LeaveLevel();
}

void LevelLoader::describe(Describe<LevelLoader>& d) {
  d.field("cameraColor", &LevelLoader::cameraColor, Color(0.11f, 0.16f, 0.22f, 1));
}
