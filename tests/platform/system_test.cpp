// Opening a page: the opener gets no secret of the game and leaves no defunct process behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/settings.h"
#include "platform/system.h"
#include "support/game_fixture.h"

namespace {
// Children of this process that have ended and were never waited for.
int defunctChildren() {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) continue;
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z') ++n;
  }
  return n;
}

template <class F>
bool waitFor(F done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}
}  // namespace

TEST(SystemTest, OpenedPageGetsNoSecretAndLeavesNoDefunctProcess) {
  std::string dir = freshTempDir("opener");
  std::string script = dir + "/opener.sh", seen = dir + "/env.txt";
  std::ofstream(script) << "#!/bin/sh\nenv > \"" << seen << ".part\" && mv \"" << seen << ".part\" \"" << seen << "\"\n";
  chmod(script.c_str(), 0700);
  Settings::set("browser_command", script);
  setenv("RAILHAUL_WEATHER_PASSWORD", "not-for-the-browser", 1);
  ASSERT_TRUE(SystemServices::openUrl("https://example.invalid/page"));
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(seen); }));
  std::ifstream in(seen);
  std::string env((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(env.find("not-for-the-browser"), std::string::npos);
  EXPECT_NE(env.find("PATH="), std::string::npos) << "the rest of the environment is passed on";
  EXPECT_TRUE(waitFor([] { return defunctChildren() == 0; })) << "the opener was reaped";
  unsetenv("RAILHAUL_WEATHER_PASSWORD");
  Settings::set("browser_command", "xdg-open");
  std::filesystem::remove_all(dir);
}
