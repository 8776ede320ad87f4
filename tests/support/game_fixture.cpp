// GameTest set-up and tear-down.
#include "support/game_fixture.h"

#include <chrono>
#include <random>
#include <thread>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/sanitizer.h"
#include "platform/store.h"
#include "platform/window.h"

// Brings a whole game up inside the test process, headless for GameTest or in a real window, and
// takes the headless one down again. Both ways point RAILHAUL_ASSETS at the source tree before
// App::setup, then call App::start, and treat an empty string from either as success. New data
// folders get a random number in their name, which keeps runs on one machine apart.
std::string freshTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("railhaul-test-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string startInWindow(const std::string& dataDir, const std::string& scene, int w, int h) {
  AppOptions o;
  o.dataDir = dataDir;
  o.exePath = std::string(RAILHAUL_SOURCE_DIR) + "/build/railhaul";
  o.startScene = scene;
  o.width = w;
  o.height = h;
  o.sizeGiven = true;
  setenv("RAILHAUL_ASSETS", (std::string(RAILHAUL_SOURCE_DIR) + "/assets").c_str(), 1);
  std::string err = App::setup(o);
  return err.empty() ? App::start() : err;
}

void runWindowFrames(Console& c, int frames) {
  for (int i = 0; i < frames; ++i) {
    Window::pumpEvents();
    c.execute("frames 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool underSanitizers() { return kAddressSanitizer; }

std::vector<int> levelSweep(int first, int last, int spread) {
  std::vector<int> out;
  const int count = last - first + 1;
  if (!underSanitizers() || spread < 2 || count <= spread) {
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
  }
  // For 1..10 with a spread of 4 the offsets are 0, 3, 6 and 9, giving 1, 4, 7 and 10. The early
  // return above keeps spread - 1 from being zero here.
  for (int i = 0; i < spread; ++i) out.push_back(first + int((long long)i * (count - 1) / (spread - 1)));
  return out;
}

void GameTest::startGame(const std::string& scene, const std::string& dataDir) {
  dataDir_ = dataDir.empty() ? freshTempDir("game") : dataDir;
  AppOptions o;
  o.headless = true;
  o.dataDir = dataDir_;
  o.exePath = std::string(RAILHAUL_SOURCE_DIR) + "/build/railhaul";
  o.startScene = scene;
  setenv("RAILHAUL_ASSETS", (std::string(RAILHAUL_SOURCE_DIR) + "/assets").c_str(), 1);
  ASSERT_EQ(App::setup(o), "");
  // Written after setup and before start, so the first scene already finds the reward claimed. A
  // data folder that holds a PlayDate keeps its own values.
  if (dailyRewardClaimed_ && !Prefs::hasKey("PlayDate")) {
    Prefs::setString("PlayDate", Clock::nowText());
    Prefs::setInt("RewardDay", 1);
    Prefs::setInt("RewardCount", 0);
    Prefs::setString("ClaimDone", "yes");
    Prefs::setString("SpinDone", "no");
  }
  ASSERT_EQ(App::start(), "");
}

void GameTest::TearDown() {
  App::shutdown();
  std::error_code ec;
  // A folder the caller passed to startGame is deleted too. With the error code, a failed removal
  // does not throw.
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void GameTest::ok(const std::string& line) {
  std::string r = cmd(line);
  EXPECT_EQ(r.rfind("ok", 0), 0u) << line << " -> " << r;
}
