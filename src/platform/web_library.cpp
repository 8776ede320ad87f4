// Opening the web client library; see web_library.h.
#include "platform/web_library.h"

#include <future>
#include <memory>
#include <vector>

#include "platform/late_library.h"
#include "platform/log.h"

namespace {
struct Opened {
  std::unique_ptr<WebLibrary> library;
  std::string error;
};

struct State {
  std::string file = "libcurl.so.4";
  std::future<Opened> opening;
  bool done = false;
  Opened opened;
  bool logged = false;
  std::vector<std::unique_ptr<WebLibrary>> retired;  // looked up from an earlier file, still in use
};
State& state() {
  static State s;
  return s;
}

using LateLibrary::look;

Opened open(const std::string& file) {
  Opened o;
  // Kept open for the rest of the run: transfers, and the library's own threads, may use it to the end.
  std::string why;
  void* h = LateLibrary::open(file, why);
  if (!h) {
    o.error = "the web client library cannot be loaded: " + why;
    return o;
  }
  auto lib = std::make_unique<WebLibrary>();
  std::string missing;
  look(h, "curl_global_init", lib->globalInit, missing);
  look(h, "curl_multi_init", lib->multiInit, missing);
  look(h, "curl_multi_add_handle", lib->multiAdd, missing);
  look(h, "curl_multi_remove_handle", lib->multiRemove, missing);
  look(h, "curl_multi_perform", lib->multiPerform, missing);
  look(h, "curl_multi_info_read", lib->multiInfoRead, missing);
  look(h, "curl_easy_init", lib->easyInit, missing);
  look(h, "curl_easy_cleanup", lib->easyCleanup, missing);
  look(h, "curl_easy_setopt", lib->easySetopt, missing);
  look(h, "curl_easy_getinfo", lib->easyGetinfo, missing);
  look(h, "curl_easy_strerror", lib->easyStrerror, missing);
  if (!missing.empty()) {
    o.error = "the web client library " + file + " has no " + missing;
    return o;
  }
  // The process-wide start of the library (its TLS among it), once, before any transfer.
  if (lib->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    o.error = "the web client library " + file + " does not start";
    return o;
  }
  o.library = std::move(lib);
  return o;
}
}  // namespace

const WebLibrary* WebLibrary::get(std::string* error) {
  auto& s = state();
  if (!s.done) {
    s.opened = s.opening.valid() ? s.opening.get() : open(s.file);
    s.done = true;
    if (!s.opened.library && !s.logged) {
      s.logged = true;
      LOG_ERROR("{}; the game goes on without the web", s.opened.error);
    }
  }
  if (!s.opened.library && error) *error = s.opened.error;
  return s.opened.library.get();
}

void WebLibrary::openInBackground() {
  auto& s = state();
  if (s.done || s.opening.valid()) return;
  s.opening = std::async(std::launch::async, [file = s.file] { return open(file); });
}

void WebLibrary::waitForOpening() {
  auto& s = state();
  if (s.opening.valid()) s.opening.wait();
}

void WebLibrary::setFile(const std::string& file) {
  auto& s = state();
  waitForOpening();
  s.opening = {};
  s.file = file;
  s.done = false;
  s.logged = false;
  // Transfers under way keep the functions they started with (nothing is closed); the next use
  // takes the new file's.
  if (s.opened.library) s.retired.push_back(std::move(s.opened.library));
  s.opened = {};
}
