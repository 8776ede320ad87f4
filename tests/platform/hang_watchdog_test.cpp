// The test programs' hang watchdog: a test whose main thread blocks is stopped within the limit,
// named, and its children go with it; a test that keeps working past the limit is left alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
struct ProbeRun {
  int status = -1;
  std::string out;
};

ProbeRun probe(const std::string& name) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = 0;
  std::string cmd = std::string("RAILHAUL_TEST_HANG_SECONDS=1 ") + exe +
                    " --gtest_also_run_disabled_tests --gtest_filter=HangWatchdogProbe.DISABLED_" + name + " 2>&1";
  ProbeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t got;
  while ((got = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), got);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

bool gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  return line.empty() || line.find(") Z ") != std::string::npos;  // reaped, or dead and not yet reaped
}

// A killed process closes its files (ending the probe's output) a moment before it turns into a
// zombie: under load that moment can outlast the read of its state, so it is given 5 s.
bool goneSoon(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (gone(pid)) return true;
    usleep(50000);
  }
  return false;
}
}  // namespace

// ProbeRun only by the test below, one at a time, under a one-second limit.
TEST(HangWatchdogProbe, DISABLED_Blocked) {
  pid_t child = fork();
  if (child == 0) {
    pause();  // holds the output pipe open for as long as it lives
    _exit(0);
  }
  std::printf("child %d\n", int(child));
  std::fflush(stdout);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char c;
  EXPECT_EQ(read(fds[0], &c, 1), 1);  // nobody writes
}

TEST(HangWatchdogProbe, DISABLED_Busy) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  volatile double x = 0;
  while (std::chrono::steady_clock::now() < end) x = x + 1;
}

TEST(HangWatchdogTest, ABlockedTestIsStoppedWithItsChildrenAndABusyOneIsLeftAlone) {
  auto t0 = std::chrono::steady_clock::now();
  ProbeRun blocked = probe("Blocked");
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(blocked.status, 3) << blocked.out;
  EXPECT_NE(blocked.out.find("[hang watchdog] HangWatchdogProbe.DISABLED_Blocked"), std::string::npos) << blocked.out;
  EXPECT_LT(took, 20.0) << "stopped soon after its one-second limit";
  int child = 0;
  ASSERT_EQ(std::sscanf(blocked.out.c_str() + blocked.out.find("child "), "child %d", &child), 1) << blocked.out;
  EXPECT_TRUE(goneSoon(child)) << "the child would have held the output open for ever";

  ProbeRun busy = probe("Busy");
  EXPECT_EQ(busy.status, 0) << busy.out;
  EXPECT_EQ(busy.out.find("[hang watchdog]"), std::string::npos) << busy.out;
}
