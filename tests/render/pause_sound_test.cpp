// A paused game holds its loops (the engines above all) and plays them on from there once it
// runs again; the game's own view of what plays stays as it was.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "support/game_fixture.h"

namespace {
class PauseSoundTest : public GameTest {
 protected:
  // The engine loop's line in `sounds`, or "" when it does not play at all.
  std::string engine(const std::string& clip) {
    std::string all = cmd("sounds");
    size_t at = all.find("clip=" + clip);
    if (at == std::string::npos) return "";
    size_t end = all.find(';', at);
    return all.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
};

TEST_F(PauseSoundTest, EveryModesPauseHoldsItsEngineLoopAndItsResumePlaysItOn) {
  struct Mode {
    const char* scene;
    std::vector<std::string> drive;
    const char* clip;
    const char* pause;
    const char* resume;
  };
  const Mode modes[] = {
      {"Level2", {"key W down", "seconds 2", "key W up"}, "engine_slow", "press PauseBtn", "press pResume"},
      {"ManageTrain_Level3", {"seconds 3"}, "engine_idle", "press PauseBtn", "press Pause/Panel/Resume"},
  };
  startGame("Consent");
  if (Audio::silent()) GTEST_SKIP() << "no sound device";
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.scene);
    ok(std::string("load ") + m.scene);
    for (const std::string& c : m.drive) ok(c);
    ASSERT_EQ(engine(m.clip), std::string("clip=") + m.clip + " heard");
    ok(m.pause);
    ok("seconds 0.5");
    EXPECT_EQ(engine(m.clip), std::string("clip=") + m.clip) << "held, still playing as the game sees it";
    ok("focus lost");
    ok("focus gained");
    EXPECT_EQ(engine(m.clip), std::string("clip=") + m.clip) << "a window that came back keeps the pause's hold";
    ok(m.resume);
    ok("seconds 0.5");
    EXPECT_EQ(engine(m.clip), std::string("clip=") + m.clip + " heard");
  }
  // A window only away keeps the engine, quieter.
  ok("focus lost");
  EXPECT_EQ(engine("engine_idle"), "clip=engine_idle heard");
  ok("focus gained");
}
}  // namespace
