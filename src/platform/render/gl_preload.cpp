// Loading the GL driver ahead of the window; see gl_preload.h.
#include "platform/render/gl_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/sanitizer.h"

namespace {
// Under AddressSanitizer the libraries are opened on the calling thread: with the clang and glibc
// of Debian 12, LeakSanitizer's record of the dynamic TLS of libraries opened on another thread
// goes wrong, and its leak check at exit then crashes in a few runs in a hundred.
constexpr bool kOnWorker = !kAddressSanitizer;

struct Preload {
  std::mutex lock;
  std::thread worker;
  std::vector<std::string> opened;
  ~Preload() {
    if (worker.joinable()) worker.join();
  }
};
Preload& preload() {
  static Preload p;
  return p;
}

std::string env(const char* name, const char* otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? v : otherwise;
}

// The folder the loader found a library in.
std::string folderOf(void* handle) {
  char origin[4096] = {0};
  if (dlinfo(handle, RTLD_DI_ORIGIN, origin) != 0) return "";
  return origin;
}

std::vector<std::string> openAll(const std::vector<std::string>& libraries) {
  std::vector<std::string> opened;
  std::string folder;
  for (const std::string& name : libraries) {
    std::string file = name;
    if (name.find('/') != std::string::npos && name[0] != '/') {
      if (folder.empty()) continue;
      file = folder + "/" + name;
    }
    // As the GL libraries open each other: bound now (the relocations are the work to move off
    // the main thread) and kept local, which the loaders that open them later may widen.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) continue;
    link_map* map = nullptr;
    opened.push_back(dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name ? map->l_name : file);
    folder = folderOf(h);
  }
  return opened;
}
}  // namespace

std::vector<std::string> GlPreload::defaultLibraries() {
  std::vector<std::string> libs;
  if (std::getenv("DISPLAY")) {
    libs.push_back(env("SDL_OPENGL_LIBRARY", "libGL.so.1"));
    libs.push_back("libGLX_" + env("__GLX_VENDOR_LIBRARY_NAME", "mesa") + ".so.0");
  } else {
    libs.insert(libs.end(), {"libEGL.so.1", "libEGL_mesa.so.0"});
  }
  std::string driver = env("MESA_LOADER_DRIVER_OVERRIDE", "swrast") + "_dri.so";
  std::string dirs = env("LIBGL_DRIVERS_PATH", "");
  std::string first = dirs.substr(0, dirs.find(':'));
  std::error_code ec;
  if (!first.empty()) first = std::filesystem::absolute(first, ec).string();
  libs.push_back(first.empty() ? "dri/" + driver : first + "/" + driver);
  return libs;
}

void GlPreload::start(std::vector<std::string> libraries) {
  auto& p = preload();
  std::lock_guard<std::mutex> hold(p.lock);
  if (p.worker.joinable()) return;
  p.opened.clear();
  if (!kOnWorker) {
    p.opened = openAll(libraries);
    return;
  }
  p.worker = std::thread([&p, libraries = std::move(libraries)] {
    std::vector<std::string> opened = openAll(libraries);
    std::lock_guard<std::mutex> done(p.lock);
    p.opened = std::move(opened);
  });
}

std::vector<std::string> GlPreload::finish() {
  auto& p = preload();
  std::thread worker;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    worker = std::move(p.worker);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.opened;
}
