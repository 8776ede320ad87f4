// The driving mode's components by their scene names.
#include "driving/register.h"

#include "driving/AIStartColliderManager.h"
#include "driving/AITrackChanger.h"
#include "driving/AITrainManager.h"
#include "driving/AITrainMovement.h"
#include "driving/BogiCollision.h"
#include "driving/DrivingKeys.h"
#include "driving/GreenSignalEnabler.h"
#include "driving/HelpManager.h"
#include "driving/LevelManager.h"
#include "driving/LightBlinks.h"
#include "driving/Orbit.h"
#include "driving/SignalManager.h"
#include "driving/SoundManager.h"
#include "driving/SpecialEffectCamera.h"
#include "driving/TrackChanger.h"
#include "driving/TrainController.h"
#include "driving/TrainEffects.h"
#include "driving/TrainManager.h"
#include "driving/TurnManager.h"
#include "driving/WheelManager.h"
#include "driving/cameraswitch.h"

// Binds driving component classes to the text names by which scenes refer to them, all in the one
// registry that ComponentRegistry::get() hands out by reference, and then has DrivingKeys define
// its keys. It belongs in start-up, before a scene that uses these names is loaded. Each string is
// spelled exactly like its class, lower-case cameraswitch included.
void registerDrivingComponents() {
  auto& r = ComponentRegistry::get();
  r.add<TrainController>("TrainController");
  r.add<TrainManager>("TrainManager");
  r.add<TrainEffects>("TrainEffects");
  r.add<WheelManager>("WheelManager");
  r.add<LevelManager>("LevelManager");
  r.add<TrackChanger>("TrackChanger");
  r.add<TurnManager>("TurnManager");
  r.add<SignalManager>("SignalManager");
  r.add<GreenSignalEnabler>("GreenSignalEnabler");
  r.add<SoundManager>("SoundManager");
  r.add<LightBlinks>("LightBlinks");
  r.add<Orbit>("Orbit");
  r.add<SpecialEffectCamera>("SpecialEffectCamera");
  // The string is a plain literal that the compiler does not check against the class, so renaming
  // the class leaves scene data working only while this text stays as it is.
  r.add<cameraswitch>("cameraswitch");
  r.add<DrivingKeys>("DrivingKeys");
  r.add<AITrainMovement>("AITrainMovement");
  r.add<AIStartColliderManager>("AIStartColliderManager");
  r.add<AITrainManager>("AITrainManager");
  r.add<AITrackChanger>("AITrackChanger");
  r.add<BogiCollision>("BogiCollision");
  r.add<HelpManager>("HelpManager");
  DrivingKeys::defineKeys();
}
