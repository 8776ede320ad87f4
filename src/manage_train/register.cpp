// The manage-train mode's components by their scene names.
#include "manage_train/register.h"

#include "manage_train/AI_Spawn.h"
#include "manage_train/AddForce.h"
#include "manage_train/Audios.h"
#include "manage_train/DetectChild.h"
#include "manage_train/HelpPin.h"
#include "manage_train/InGameManager.h"
#include "manage_train/LevelCompleteScript.h"
#include "manage_train/LevelFailScript.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "manage_train/ManageTrainCamera.h"
#include "manage_train/ManageTrainKeys.h"
#include "manage_train/ManageTrainLevelSelectionScript.h"
#include "manage_train/PauseScreenScript.h"
#include "manage_train/SignalHelpManager.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SoundManagerPaperTrain.h"
#include "manage_train/SwitchCollision.h"
#include "manage_train/SwithchManager.h"

// Ties each component class of this mode to a string name in the shared component registry, and
// has ManageTrainKeys define its keys along the way. It must run before anything asks the registry
// for one of these names.
void registerManageTrainComponents() {
  auto& r = ComponentRegistry::get();
  r.add<AddForce>("AddForce");
  r.add<DetectChild>("DetectChild");
  r.add<AI_Spawn>("AI_Spawn");
  r.add<SignalManagerPaperTrain>("SignalManagerPaperTrain");
  // The string is separate from the class identifier: renaming the class leaves it as it is, and a
  // changed string would no longer match scenes that use the old one.
  r.add<SwithchManager>("SwithchManager");
  r.add<SwitchCollision>("SwitchCollision");
  r.add<SignalHelpManager>("SignalHelpManager");
  r.add<LevelManagerPaperTrain>("LevelManagerPaperTrain");
  r.add<InGameManager>("InGameManager");
  r.add<LevelCompleteScript>("LevelCompleteScript");
  r.add<LevelFailScript>("LevelFailScript");
  r.add<PauseScreenScript>("PauseScreenScript");
  r.add<Audios>("Audios");
  r.add<SoundManagerPaperTrain>("SoundManagerPaperTrain");
  r.add<ManageTrainLevelSelectionScript>("ManageTrainLevelSelectionScript");
  r.add<ManageTrainKeys>("ManageTrainKeys");
  // The one call here that adds no component class to the registry.
  ManageTrainKeys::defineKeys();
  r.add<ManageTrainCamera>("ManageTrainCamera");
  r.add<HelpPin>("HelpPin");
}
