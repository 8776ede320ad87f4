// The puzzle mode's components by their scene names, the source of its level scenes and its
// `autoplay` console command.
#include "puzzle/register.h"

#include "puzzle/Ball.h"
#include "puzzle/Board.h"
#include "puzzle/ConnectionPoint.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/PuzzleKeys.h"
#include "puzzle/GenericDialog.h"
#include "puzzle/HelpManagerMiniGame.h"
#include "puzzle/HelpTriggerMiniGame.h"
#include "puzzle/Hint.h"
#include "puzzle/LevelButtonScript.h"
#include "puzzle/LevelCompletedDialog.h"
#include "puzzle/LevelLoader.h"
#include "puzzle/PuzzleSceneSource.h"
#include "puzzle/SelectLevel.h"
#include "puzzle/SelectLevelPack.h"
#include "puzzle/SoundButton.h"
#include "puzzle/SoundManagerBall.h"
#include "puzzle/Tile.h"
#include "puzzle/TileBrush.h"

// Fills the shared component registry with one string per puzzle class, then installs the scene
// source. The strings are the link to scene data: renaming a class can leave them alone, while
// changing a string cuts off the scenes that spell it the old way. Two calls are set-up steps
// rather than registrations, defineKeys and install.
void registerPuzzleComponents() {
  auto& r = ComponentRegistry::get();
  r.add<Board>("Board");
  r.add<TileBrush>("TileBrush");
  r.add<Tile>("Tile");
  r.add<ConnectionPoint>("ConnectionPoint");
  r.add<GameManagerBall>("GameManagerBall");
  r.add<PuzzleKeys>("PuzzleKeys");
  PuzzleKeys::defineKeys();
  r.add<LevelLoader>("LevelLoader");
  r.add<Ball>("Ball");
  r.add<Hint>("Hint");
  r.add<SelectLevelPack>("SelectLevelPack");
  r.add<SelectLevel>("SelectLevel");
  r.add<LevelButtonScript>("LevelButtonScript");
  r.add<LevelCompletedDialog>("LevelCompletedDialog");
  r.add<GenericDialog>("GenericDialog");
  r.add<HelpManagerMiniGame>("HelpManagerMiniGame");
  r.add<HelpTriggerMiniGame>("HelpTriggerMiniGame");
  r.add<SoundManagerBall>("SoundManagerBall");
  r.add<SoundButton>("SoundButton");
  // Comes last, so the component names are already registered by the time the source can supply a
  // level scene.
  PuzzleSceneSource::install();
}
