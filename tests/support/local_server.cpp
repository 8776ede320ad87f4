// Starting and stopping the local test servers.
#include "support/local_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/game_fixture.h"

// Runs a Python server script as a child process and learns about it through a pipe and a log
// file. start() makes a folder, spawns the child and blocks until it prints one READY line with
// both ports and the CA path. The request methods then work on requests.log in that folder, until
// stop() ends the child and deletes the folder.
extern char** environ;

bool LocalServers::start(std::string& error) {
  dir = freshTempDir("servers");
  int out[2];
  if (pipe(out) != 0) {
    error = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string script = std::string(RAILHAUL_SOURCE_DIR) + "/tests/support/local_server.py";
  char* argv[] = {const_cast<char*>("python3"), script.data(), dir.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "python3", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // While the parent held this write end, fgets below would never see end of file from a child
  // that died silently.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    error = "python3 cannot be started";
    return false;
  }
  pid_ = pid;
  FILE* f = fdopen(out[0], "r");
  char line[1024] = {0};
  bool got = f && std::fgets(line, sizeof line, f);
  if (f) std::fclose(f);
  char ca[900] = {0};
  if (!got || std::sscanf(line, "READY %d %d %899s", &httpsPort, &httpPort, ca) != 3) {
    error = "the servers did not start (is openssl installed?)";
    stop();
    return false;
  }
  caFile = ca;
  return true;
}

void LocalServers::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits for the child to exit before its folder goes, and reaps it. Clearing pid_ and dir
    // makes a second stop(), such as the destructor's, do nothing.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    dir.clear();
  }
}

std::vector<std::pair<std::string, std::string>> LocalServers::requests() const {
  std::vector<std::pair<std::string, std::string>> out;
  std::ifstream in(dir + "/requests.log");
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    // Without a tab, substr(0, npos) takes the whole line as the path.
    out.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
  }
  return out;
}

void LocalServers::clearRequests() const { std::ofstream(dir + "/requests.log", std::ios::trunc); }
