// The windowed game: opens its window on a display, runs its frames, ends cleanly when the
// desktop asks it to (SIGTERM arrives as the window's quit event).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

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
  std::this_thread::sleep_for(std::chrono::seconds(4));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream log(dir + "/log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("drawing with"), std::string::npos) << text;
  Store s;
  s.open(dir + "/progress.db");
  EXPECT_EQ(s.getInt("privacy"), 1) << "the consent screen ran in the window";
  s.close();
  std::filesystem::remove_all(dir);
}
