// The hang watchdog. What runs on its thread allocates nothing and takes no lock: the thread it
// watches may hang holding the allocator's (as a fork under the sanitizers once did).
#include "support/hang_watchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {
clockid_t gMainClock;
pid_t gMainTid = 0;
int gLimitSeconds = 60;
std::atomic<bool> gArmed{false};
std::atomic<long long> gStartedNs{0};
char gTestName[512];

long long nowNs(clockid_t c) {
  timespec t{};
  clock_gettime(c, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void say(const char* s) {
  for (size_t done = 0, n = std::strlen(s); done < n;) {
    ssize_t w = ::write(2, s + done, n - done);
    if (w <= 0) return;
    done += size_t(w);
  }
}

// The first line of a small /proc file, into `out`.
void readProc(const char* path, char* out, size_t size) {
  out[0] = 0;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t n = ::read(fd, out, size - 1);
  ::close(fd);
  out[n > 0 ? n : 0] = 0;
  if (char* nl = std::strchr(out, '\n')) *nl = 0;
}

struct LinuxDirent64 {
  unsigned long long ino;
  long long off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

// SIGKILL to every process whose parent is this one (read from /proc without allocating).
void stopChildren() {
  static char buf[1 << 15];
  char path[64], stat[512];
  pid_t me = getpid();
  int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  for (;;) {
    long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      auto* d = reinterpret_cast<LinuxDirent64*>(buf + at);
      at += d->reclen;
      pid_t pid = pid_t(std::atol(d->name));
      if (pid <= 0 || pid == me) continue;
      std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
      readProc(path, stat, sizeof stat);
      // "pid (comm) state ppid ...": the name may hold spaces, so read from its closing bracket.
      const char* close = std::strrchr(stat, ')');
      int ppid = 0;
      if (close && std::sscanf(close + 1, " %*c %d", &ppid) == 1 && ppid == me) ::kill(pid, SIGKILL);
    }
  }
  ::close(dir);
}

[[noreturn]] void trip(long long blockedSeconds) {
  static char line[2048], wchan[128], sys[256], path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/wchan", int(gMainTid));
  readProc(path, wchan, sizeof wchan);
  std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(gMainTid));
  readProc(path, sys, sizeof sys);
  std::snprintf(line, sizeof line,
                "\n[hang watchdog] %s: the test's main thread has been blocked for %lld s (waiting in '%s', "
                "syscall %s); the test program and its children are stopped.\n",
                gTestName, blockedSeconds, wchan, sys);
  say(line);
  stopChildren();
  _exit(3);
}

void watch() {
  long long lastCpu = -1, progressAt = 0, seenStart = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (!gArmed.load(std::memory_order_acquire)) {
      lastCpu = -1;
      continue;
    }
    long long started = gStartedNs.load(std::memory_order_acquire);
    long long wall = nowNs(CLOCK_MONOTONIC), cpu = nowNs(gMainClock);
    if (lastCpu < 0 || started != seenStart || cpu - lastCpu >= 50000000LL) {
      // A new test, or 50 ms of work since the last mark: the thread is not stuck.
      seenStart = started;
      lastCpu = cpu;
      progressAt = wall;
      continue;
    }
    long long blocked = (wall - progressAt) / 1000000000LL;
    if (blocked >= gLimitSeconds) trip(blocked);
  }
}

class Arming : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& t) override {
    std::snprintf(gTestName, sizeof gTestName, "%s.%s", t.test_suite_name(), t.name());
    gStartedNs.store(nowNs(CLOCK_MONOTONIC), std::memory_order_release);
    gArmed.store(true, std::memory_order_release);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { gArmed.store(false, std::memory_order_release); }
};
}  // namespace

void installHangWatchdog() {
  if (const char* s = std::getenv("RAILHAUL_TEST_HANG_SECONDS")) gLimitSeconds = std::max(1, std::atoi(s));
  if (pthread_getcpuclockid(pthread_self(), &gMainClock) != 0) return;
  gMainTid = pid_t(syscall(SYS_gettid));
  ::testing::UnitTest::GetInstance()->listeners().Append(new Arming);
  std::thread(watch).detach();
}
