// Opening addresses without a shell, clipboard sharing, permissions.
#include "platform/system.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

extern char** environ;

namespace {
std::string gLastOpened, gLastShared;
std::function<bool(const std::string&)> gOpener, gClipboard;
std::map<std::string, int> gRequests;

// The browser gets the desktop's environment without the game's own settings, which hold its
// secrets (the weather password among them).
std::vector<std::string> browserEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "RAILHAUL_", 9) != 0) env.emplace_back(*e);
  return env;
}

bool spawnBrowser(const std::string& url) {
  // posix_spawnp with an argument vector: the address is never seen by a shell.
  std::string prog = Settings::get("browser_command", "xdg-open");
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  std::vector<std::string> env = browserEnvironment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    LOG_WARN("could not start '{}' to open a page", prog);
    return false;
  }
  // Waited for on a thread of its own, so that it leaves no defunct process behind however long
  // the opener runs.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
}  // namespace

bool SystemServices::isWebAddress(const std::string& url) {
  auto lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!scheme) return false;
  // No spaces, control characters or characters that mean something to a shell: the browser's
  // launcher may be a shell script, and no honest address needs them.
  for (unsigned char c : url)
    if (c < 0x21 || c >= 0x7f || std::string_view("`$;|<>\\\"'{}^").find(char(c)) != std::string_view::npos)
      return false;
  size_t hostStart = url.find("://") + 3;
  return hostStart < url.size() && url[hostStart] != '/';
}

bool SystemServices::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    LOG_WARN("refused to open an address that is not http or https");
    return false;
  }
  gLastOpened = url;
  LOG_INFO("opening {}", url);
  if (gOpener) return gOpener(url);
  return spawnBrowser(url);
}

bool SystemServices::shareText(const std::string& text) {
  gLastShared = text;
  if (gClipboard) return gClipboard(text);
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return true;
  LOG_INFO("shared text (no clipboard available): {}", text);
  return false;
}

void SystemServices::quit() { Engine::requestQuit(); }
void SystemServices::setOpener(std::function<bool(const std::string&)> o) { gOpener = std::move(o); }
void SystemServices::setClipboard(std::function<bool(const std::string&)> c) { gClipboard = std::move(c); }
const std::string& SystemServices::lastOpened() { return gLastOpened; }
const std::string& SystemServices::lastShared() { return gLastShared; }

bool Permissions::hasUserAuthorizedPermission(const std::string& name) {
  return Settings::get("permission." + name, "granted") == "granted";
}

void Permissions::requestUserPermission(const std::string& name) {
  ++gRequests[name];
  LOG_INFO("permission requested: {}", name);
}

int Permissions::requestCount(const std::string& name) { return gRequests[name]; }
