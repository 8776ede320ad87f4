// The front end's components by their scene names.
#include "frontend/register.h"

#include "frontend/CenterBaseRotation.h"
#include "frontend/CurrencyLabel.h"
#include "frontend/DailyRewardManager.h"
#include "frontend/FadeEffectHandler.h"
#include "frontend/HouseAdvert.h"
#include "frontend/LevelSelection.h"
#include "frontend/LoadingRotate.h"
#include "frontend/MenuManager.h"
#include "frontend/SettingsPanel.h"
#include "frontend/ModeSelectionScript.h"
#include "frontend/NotificationManager.h"
#include "frontend/Rotation.h"
#include "frontend/ScaleEffectHandler.h"
#include "frontend/SelectionTrainScript.h"
#include "frontend/TrainSelectionCamera.h"
#include "frontend/TrainSelectionHandler.h"

// Ties each front-end component type to a string name in the shared component registry, and
// separately installs the house adverts when asked. The two functions share no state: registering
// components does not start the adverts.
void registerFrontendComponents() {
  // Bound by reference, so that the entries go into the registry itself and not into a copy.
  auto& r = ComponentRegistry::get();
  // The string is the key, not the C++ type: renaming a class must leave its string as the scenes
  // have it.
  r.add<ScaleEffectHandler>("ScaleEffectHandler");
  r.add<FadeEffectHandler>("FadeEffectHandler");
  r.add<Rotation>("Rotation");
  r.add<LoadingRotate>("LoadingRotate");
  r.add<CenterBaseRotation>("CenterBaseRotation");
  r.add<SelectionTrainScript>("SelectionTrainScript");
  r.add<TrainSelectionCamera>("TrainSelectionCamera");
  r.add<TrainSelectionHandler>("TrainSelectionHandler");
  r.add<LevelSelection>("LevelSelection");
  r.add<MenuManager>("MenuManager");
  r.add<SettingsPanel>("SettingsPanel");
  r.add<ModeSelectionScript>("ModeSelectionScript");
  r.add<HouseAdvert>("HouseAdvert");
  r.add<DailyRewardManager>("DailyRewardManager");
  r.add<CurrencyLabel>("CurrencyLabel");
  r.add<NotificationManager>("NotificationManager");
}

void installFrontend(bool windowed) {
  if (windowed) HouseAdvert::install();
}
