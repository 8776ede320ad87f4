// The truck mode's components by their scene names.
#include "truck/register.h"

#include "truck/BlastTruck.h"
#include "truck/CamTrigger.h"
#include "truck/CollisionItemCar.h"
#include "truck/ExplosionFlash.h"
#include "truck/FollowCamera.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"
#include "truck/OncomingSensor.h"
#include "truck/PlayerScript.h"
#include "truck/PlayerTrafficTrigger.h"
#include "truck/Timer_Script.h"
#include "truck/TruckKeys.h"
#include "truck/TruckRoute.h"
#include "truck/bodymatchanger.h"
#include "truck/carAi2.h"
#include "truck/deactivatetrigger.h"
#include "truck/dramascript.h"
#include "truck/insdeactivator.h"
#include "truck/instructinscript.h"
#include "truck/lvlfailonexit.h"
#include "truck/matchange.h"
#include "truck/stonestrigger.h"
#include "truck/wheelrotate.h"

// Enters the truck mode's component types in the shared registry, each under a string name, and
// then defines the mode's key actions. It has to run before anything asks the registry for one of
// these names. A new component of the mode needs its include and its line here.
void registerTruckComponents() {
  auto& r = ComponentRegistry::get();
  // The string is the lookup name and is independent of the C++ type: if a class is renamed, its
  // string must stay the same for scenes that use it.
  r.add<GameManager>("GameManager");
  r.add<MM_Manager>("MM_Manager");
  r.add<PlayerScript>("PlayerScript");
  r.add<Timer_Script>("Timer_Script");
  r.add<dramascript>("dramascript");
  r.add<CollisionItemCar>("CollisionItemCar");
  r.add<BlastTruck>("BlastTruck");
  r.add<stonestrigger>("stonestrigger");
  r.add<CamTrigger>("CamTrigger");
  r.add<lvlfailonexit>("lvlfailonexit");
  r.add<carAi2>("carAi2");
  r.add<PlayerTrafficTrigger>("PlayerTrafficTrigger");
  r.add<instructinscript>("instructinscript");
  r.add<insdeactivator>("insdeactivator");
  r.add<deactivatetrigger>("deactivatetrigger");
  r.add<FollowCamera>("FollowCamera");
  r.add<wheelrotate>("wheelrotate");
  r.add<matchange>("matchange");
  r.add<bodymatchanger>("bodymatchanger");
  r.add<ExplosionFlash>("ExplosionFlash");
  r.add<TruckRoute>("TruckRoute");
  r.add<TruckKeys>("TruckKeys");
  r.add<OncomingSensor>("OncomingSensor");
  // TruckKeys::Update asks for its key by id, so the actions are defined together with the
  // components.
  TruckKeys::defineKeys();
}
