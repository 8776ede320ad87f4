// Opening the font library; see font_library.h.
#include "platform/render/font_library.h"

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/late_library.h"

namespace {
// The outcome of one opening: either `library` is set or `error` says why not.
struct Opened {
  std::unique_ptr<FontLibrary> library;
  std::string error;
};

struct State {
  std::mutex lock;
  std::string file = "libSDL2_ttf-2.0.so.0";
  std::shared_future<Opened> opening;
  std::vector<std::shared_future<Opened>> retired;  // an earlier file's, whose functions stay valid
};
State& state() {
  static State s;
  return s;
}

Opened open(const std::string& file) {
  Opened o;
  std::string why;
  void* h = LateLibrary::open(file, why);
  // A failure is returned as a value, so it is kept like a success and not retried until setFile.
  if (!h) {
    o.error = "the font library cannot be loaded: " + why;
    return o;
  }
  auto lib = std::make_unique<FontLibrary>();
  std::string missing;
  using LateLibrary::look;
  look(h, "TTF_Init", lib->init, missing);
  look(h, "TTF_WasInit", lib->wasInit, missing);
  look(h, "TTF_OpenFont", lib->openFont, missing);
  look(h, "TTF_CloseFont", lib->closeFont, missing);
  look(h, "TTF_SetFontSize", lib->setFontSize, missing);
  look(h, "TTF_SetFontWrappedAlign", lib->setWrappedAlign, missing);
  look(h, "TTF_RenderUTF8_Blended_Wrapped", lib->renderWrapped, missing);
  // A library lacking any of these functions is refused whole, so callers need not test single
  // pointers.
  if (!missing.empty()) {
    o.error = "the font library " + file + " has no " + missing;
    return o;
  }
  o.library = std::move(lib);
  return o;
}

// The opening under way or done; started here (on the calling thread, deferred) if none is.
std::shared_future<Opened> opening(std::launch how) {
  auto& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Checked and set under the lock, so concurrent callers share one opening. `how` counts only for
  // the call that starts it. The file name is copied, as setFile may change it meanwhile.
  if (!s.opening.valid()) s.opening = std::async(how, [file = s.file] { return open(file); }).share();
  return s.opening;
}
}  // namespace

const FontLibrary* FontLibrary::get(std::string* error) {
  // Waits after the lock is released. The reference outlives the temporary future because the
  // state keeps another, in `opening` or `retired`.
  const Opened& o = opening(std::launch::deferred).get();
  if (!o.library && error) *error = o.error;
  return o.library.get();
}

// Dropping the returned future does not wait for the worker, since the state still holds one.
void FontLibrary::openInBackground() { opening(std::launch::async); }

void FontLibrary::setFile(const std::string& file) {
  auto& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Kept, because letting the last future go would destroy the FontLibrary that callers may still
  // point to.
  if (s.opening.valid()) s.retired.push_back(std::move(s.opening));
  s.opening = {};
  s.file = file;
}
