// The windowed game: opens its window on a display, runs its frames, ends cleanly when the
// desktop asks it to (SIGTERM arrives as the window's quit event), and its first frame without a
// session bus forks nothing.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/store.h"
#include "support/game_fixture.h"

extern char** environ;

TEST(WindowTest, TheWindowedGameDrawsRunsAndQuitsOnRequest) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window");
  std::string line = "unset RAILHAUL_QUIET; exec " + std::string(RAILHAUL_BINARY) + " --data-dir " + dir + " --size 800x480 2> " + dir + "/log.txt";
  const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // Wait for the first scene rather than a fixed time: a loaded machine may take seconds to open
  // the window, and a quit request before then would test nothing.
  auto readLog = [&] {
    std::ifstream log(dir + "/log.txt");
    return std::string((std::istreambuf_iterator<char>(log)), {});
  };
  int status = 0;
  bool exited = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (readLog().find("scene 'Consent' loaded") == std::string::npos && std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(exited) << "the game ended by itself: " << readLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames of the scene
  kill(pid, SIGTERM);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string text = readLog();
  EXPECT_NE(text.find("drawing with"), std::string::npos) << text;
  Store s;
  s.open(dir + "/progress.db");
  EXPECT_EQ(s.getInt("privacy"), 1) << "the consent screen ran in the window";
  s.close();
  std::filesystem::remove_all(dir);
}

// Without a session bus the first frame must not fork the game to launch one: a child forked
// while the sound threads run can hang before it execs, and the screenshot with it.
namespace {
std::atomic<int> forks{0};
}

class NoSessionBusTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XCOMPOSEFILE", "ALSOFT_LOGLEVEL"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      unsetenv(name);
    }
  }
  void TearDown() override {
    GameTest::TearDown();
    for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(NoSessionBusTest, TheFirstFrameLaunchesNoBusAndLeavesTheEnvironmentAsItWas) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the bus library launches a bus only for one)";
  static bool installed = false;
  if (!installed) pthread_atfork(nullptr, [] { ++forks; }, nullptr);
  installed = true;
  startGame();
  const int before = forks;
  std::string r = cmd("screenshot " + dataDir_ + "/shot.png");
  if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
  EXPECT_EQ(r, "ok");
  EXPECT_EQ(forks - before, 0) << "the game forked while its video started";
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr) << "the video start's empty Compose table stays its own";
  EXPECT_EQ(std::getenv("ALSOFT_LOGLEVEL"), nullptr) << "the sound library's quiet start stays its own";
}
