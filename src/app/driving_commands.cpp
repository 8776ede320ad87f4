// `autoplay` in a driving level: the bot drives until the level's outcome.
#include "app/driving_commands.h"

#include "app/console.h"
#include "driving/DrivingBot.h"
#include "driving/LevelManager.h"
#include "driving/TrainController.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "tutorial/TutorialBot.h"

void installDrivingCommands() {
  Console::addCommand("autoplay", [](Console& c, const std::vector<std::string>&) -> std::optional<std::string> {
    if (!TrainController::instance || !LevelManager::instance) return std::nullopt;
    DrivingBot bot;
    if (!bot.plan()) return std::string("error the bot finds no route to the end station");
    // The guided first drive is played through the controls it reveals.
    bool guided = TutorialBot::present();
    TutorialBot guide;
    int limit = int((LevelManager::instance->LevelTime + 60) / c.frameTime());
    for (int i = 0; i < limit && !Engine::quitRequested(); ++i) {
      if (auto r = DrivingBot::outcome(); !r.empty()) {
        // A completed level answers once its next-level panel is up, so that "Next" can be pressed.
        GameObject* next = TrainController::instance->NextLevelPopUp;
        for (int k = 0; r == "complete" && next && !next->activeInHierarchy() && k < int(6 / c.frameTime()); ++k)
          c.stepFrames(1);
        return "ok " + r;
      }
      if (guided)
        guide.tick();
      else
        bot.tick();
      c.stepFrames(1);
      if (!TrainController::instance) return std::string("error the level was left during autoplay");
    }
    return std::string("error the level reached no outcome");
  });
}
