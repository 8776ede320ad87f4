// XDG base folders and the asset folder next to the binary or in the install prefix.
#include "platform/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}
std::string xdg(const char* var, const char* fallbackBelowHome) {
  std::string v = env(var);
  if (!v.empty()) return v + "/railhaul";
  std::string home = env("HOME");
  return (home.empty() ? std::string(".") : home) + "/" + fallbackBelowHome + "/railhaul";
}

// The assets travel with the program: beside the build tree's binary, or under share/.
std::string findAssets(const std::string& exePath) {
  std::string fromEnv = env("RAILHAUL_ASSETS");
  if (!fromEnv.empty()) return fromEnv;
  std::error_code ec;
  // argv[0] is only a name when the program was found on PATH: ask the kernel where it lives.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = fs::weakly_canonical(fs::path(exePath), ec);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "assets" / "build_list.json", ec)) return (dir / "assets").string();
    if (fs::exists(dir / "share" / "railhaul" / "assets" / "build_list.json", ec))
      return (dir / "share" / "railhaul" / "assets").string();
    if (dir == dir.root_path()) break;
  }
  return "assets";
}
}  // namespace

AppPaths AppPaths::resolve(const std::string& dataDirOverride, const std::string& exePath) {
  AppPaths p;
  if (!dataDirOverride.empty()) {
    p.dataDir = dataDirOverride;
    p.configDir = dataDirOverride;
    p.logDir = dataDirOverride + "/logs";
    p.cacheDir = dataDirOverride + "/cache";
  } else {
    p.dataDir = xdg("XDG_DATA_HOME", ".local/share");
    p.configDir = xdg("XDG_CONFIG_HOME", ".config");
    p.logDir = xdg("XDG_STATE_HOME", ".local/state");
    p.cacheDir = xdg("XDG_CACHE_HOME", ".cache");
  }
  p.assetDir = findAssets(exePath);
  return p;
}

bool makePrivateDirs(const std::string& dir, std::error_code& ec) {
  ec.clear();
  if (dir.empty()) return false;
  fs::path full = fs::path(dir).lexically_normal();
  fs::path sofar;
  for (const auto& part : full) {
    sofar /= part;
    if (part.empty() || part == sofar.root_path()) continue;
    if (::mkdir(sofar.c_str(), 0700) == 0) {
      // The umask may take the owner's own bits away as well: a folder the game made is 0700.
      ::chmod(sofar.c_str(), 0700);
    } else if (errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
  }
  return fs::is_directory(full, ec);
}
