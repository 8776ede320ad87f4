#include "render/x_keyboard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace {
// libX11 is in the process with SDL; the test extension is opened here.
struct XCalls {
  void* xtst = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
  int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*setFocus)(Display*, ::Window, int, Time) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  KeySym (*keysym)(const char*) = nullptr;
  KeyCode (*keycode)(Display*, KeySym) = nullptr;
} x;

template <typename F>
void find(F& f, void* lib, const char* name) {
  f = reinterpret_cast<F>(dlsym(lib, name));
}
}  // namespace

bool xKeyboardFor(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  if (!x.xtst) x.xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x.xtst) return false;
  find(x.fakeKey, x.xtst, "XTestFakeKeyEvent");
  find(x.setFocus, RTLD_DEFAULT, "XSetInputFocus");
  find(x.sync, RTLD_DEFAULT, "XSync");
  find(x.keysym, RTLD_DEFAULT, "XStringToKeysym");
  find(x.keycode, RTLD_DEFAULT, "XKeysymToKeycode");
  if (!x.fakeKey || !x.setFocus || !x.sync || !x.keysym || !x.keycode) return false;
  x.display = wm.info.x11.display;
  x.window = wm.info.x11.window;
  x.setFocus(x.display, x.window, RevertToParent, CurrentTime);
  x.sync(x.display, False);
  return true;
}

bool xKey(const char* key, bool down) {
  KeySym sym = x.keysym(key);
  KeyCode code = sym == NoSymbol ? 0 : x.keycode(x.display, sym);
  if (code == 0) return false;
  // The key goes to the window with the focus, which a window opened since may have taken.
  x.setFocus(x.display, x.window, RevertToParent, CurrentTime);
  x.fakeKey(x.display, code, down ? True : False, 0);
  x.sync(x.display, False);
  return true;
}

// The library stays loaded: its record of the display's extension lives in it.
void xKeyboardClose() {
  void* lib = x.xtst;
  x = XCalls();
  x.xtst = lib;
}
