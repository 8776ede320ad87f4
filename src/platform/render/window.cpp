// The SDL2 window: GL context, events into Input (mouse as finger 0, touches as fingers 1 and
// up, keys by name, a gamepad as keys and axes), F11 fullscreen, orientation, and the render
// system that draws each frame or, headless, only screenshots.
#include "platform/window.h"

// SDL's <math.h> would bring std::lerp into the global namespace, where the engine's own lerp
// lives; SDL needs none of it here.
#include <SDL2/SDL_config.h>
#undef HAVE_MATH_H
#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/code_pages.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/settings.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/interpolation.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/settings.h"
#include <epoxy/gl.h>

#include "platform/render/font_library.h"
#include "platform/render/gl_preload.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/rasteriser_threads.h"
#include "platform/render/sprites.h"
#include "platform/render/window_fit.h"

namespace {
// Variables that SDL's video start reads, set for that start alone. They are set before the
// driver's worker starts (setting one while another thread reads the environment is not safe)
// and unset after the start, so that children such as the browser inherit none of them. One
// the player has set is left as it is.
//  - DBUS_SESSION_BUS_ADDRESS: the video start asks for the session bus. Without an address and
//    without a bus in $XDG_RUNTIME_DIR, the bus library would autolaunch one: it forks the game
//    with its sound and worker threads running, and a child that forks while another thread
//    holds the allocator's lock (as under AddressSanitizer) never gets to exec, while the game
//    waits on it for ever. A bus launched for the game alone serves it nothing, so the address
//    is one that fails at once.
//  - XCOMPOSEFILE: Xlib's input method reads the locale's whole Compose table (half a megabyte,
//    a character at a time under a lock) when SDL opens it, some 7-10 ms. The table composes
//    text from dead keys, and the game takes no text: its keys arrive as key presses, which
//    pass the input method untouched with an empty table as with a full one.
class VideoStartEnvironment {
 public:
  VideoStartEnvironment() {
    if (!busReachable()) set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    set("XCOMPOSEFILE", "/dev/null");
  }
  ~VideoStartEnvironment() {
    for (const char* name : set_) unsetenv(name);
  }
  VideoStartEnvironment(const VideoStartEnvironment&) = delete;
  VideoStartEnvironment& operator=(const VideoStartEnvironment&) = delete;

 private:
  static bool busReachable() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
      std::error_code ec;
      if (std::filesystem::exists(std::string(rt) + "/bus", ec)) return true;
    }
    return false;
  }
  void set(const char* name, const char* value) {
    if (std::getenv(name)) return;
    if (setenv(name, value, 0) == 0) set_.push_back(name);
  }
  std::vector<const char*> set_;
};

struct WinState {
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  bool headless = true;
  bool fullscreen = false;
  bool ready = false;
  bool failed = false;
  GlRenderer renderer;
  double lastMs = 0;
  bool sleepOff = true;  // the screen saver is held off (SDL holds it off for a new window)
  std::vector<SDL_Event> deferred;  // releases that came in the same poll as their press
  SDL_GameController* pad = nullptr;
  SDL_Sensor* tilt = nullptr;  // the device's accelerometer, where it has one
  int landscapeW = 1280, landscapeH = 720;
  // The size the landscape window was made smaller to, to fit the desktop: it is not the
  // player's, and the player's size stays the one kept for the next start.
  int fittedW = 0, fittedH = 0;
  int windowedW = 0, windowedH = 0;  // the window's size before it went fullscreen
  bool framed = false;  // the window manager's frame is known and the window fitted with it
  std::unique_ptr<VideoStartEnvironment> startEnv;  // from the window's preparation to the video start
  bool padsStarted = false;
  bool releaseDue = false;  // a scene's first frame has been drawn: see releaseIfDue
  bool framePending = false;  // the window's back buffer holds a drawn frame not yet swapped in
  long swaps = 0;
};
WinState& ws() {
  static WinState s;
  return s;
}

void setWindowIcon(SDL_Window* w) {
  SpriteAtlas& a = SpriteAtlas::get();
  const SpriteInfo& s = a.find("app_icon");
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surf) return;
  for (int y = 0; y < s.h; ++y)
    std::memcpy(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch,
                &a.pixels()[(size_t(s.y + s.h - 1 - y) * size_t(a.width()) + size_t(s.x)) * 4], size_t(s.w) * 4);
  SDL_SetWindowIcon(w, surf);
  SDL_FreeSurface(surf);
}

bool startVideo() {
  auto& s = ws();
  if (!s.startEnv) s.startEnv = std::make_unique<VideoStartEnvironment>();
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  s.startEnv.reset();
  return ok;
}

// Gives the landscape window the player's size, fitted into its display's usable area with the
// frame the window manager gave it (known once the window is shown), centred there. `w` x `h` is
// the size the window has now: a window that has it already is left where it is.
void fitOnDesktop(int w, int h) {
  auto& s = ws();
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(s.win)), &usable);
  WindowFrame f;
  if (SDL_GetWindowBordersSize(s.win, &f.top, &f.left, &f.bottom, &f.right) != 0) f = WindowFrame();
  int fw = s.landscapeW, fh = s.landscapeH;
  fitWindow(fw, fh, usable.w, usable.h, f);
  if (fw != w || fh != h) {
    SDL_SetWindowSize(s.win, fw, fh);
    SDL_SetWindowPosition(s.win, usable.x + f.left + (usable.w - f.left - f.right - fw) / 2,
                          usable.y + f.top + (usable.h - f.top - f.bottom - fh) / 2);
  }
  bool fitted = fw != s.landscapeW || fh != s.landscapeH;
  s.fittedW = fitted ? fw : 0;
  s.fittedH = fitted ? fh : 0;
  if (fitted) LOG_INFO("the window is {}x{} to fit the desktop ({}x{} asked for)", fw, fh, s.landscapeW, s.landscapeH);
}

// A window manager says how large its frame is only some time after the window is shown: the
// first time it has, the window is fitted again with it.
void fitOnceFramed() {
  auto& s = ws();
  if (s.framed || s.headless || s.fullscreen || Screen::orientation() != ScreenOrientation::Landscape) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(s.win, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0) return;
  s.framed = true;
  if (SDL_GetWindowFlags(s.win) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;  // the manager's own size
  int w, h;
  SDL_GetWindowSize(s.win, &w, &h);
  fitOnDesktop(w, h);
}

bool ensureContext() {
  auto& s = ws();
  if (s.ready) return true;
  if (s.failed) return false;
  if (s.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!startVideo()) {
    LOG_ERROR("the video system cannot start: {}", SDL_GetError());
    s.failed = true;
    return false;
  }
  if (!s.headless && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors() && !s.tilt; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) s.tilt = SDL_SensorOpen(i);
    Input::setTiltSensor(s.tilt != nullptr);
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Only what needs no depth is drawn into the window itself (the UI, the stretched scaled world);
  // the offscreen targets have their own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | (s.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  int w = s.headless ? 64 : Screen::width, h = s.headless ? 64 : Screen::height;
  SDL_Rect usable{0, 0, 0, 0};
  if (!s.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0) fitWindow(w, h, usable.w, usable.h, {});
  GlPreload::finish();
  s.win = SDL_CreateWindow("Railhaul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (s.win) s.gl = SDL_GL_CreateContext(s.win);
  if (!s.win || !s.gl) {
    LOG_ERROR("no OpenGL 3.3 window can be made: {}", SDL_GetError());
    if (s.win) SDL_DestroyWindow(s.win);
    s.win = nullptr;
    s.failed = true;
    return false;
  }
  SDL_GL_MakeCurrent(s.win, s.gl);
  // The GL driver's libraries are in: the font library is opened beside the renderer's start,
  // for the first frame's texts.
  if (!s.headless) FontLibrary::openInBackground();
  // The driver has started its compiler: what that start-up ran is not needed again. It is let
  // go with the first scene's first frame (the compiler builds the UI's shaders until then) or
  // just before the world's shaders are first built, if that comes sooner: a frame's peak would
  // otherwise hold both.
  s.renderer.setBeforeWorld([] { CodePages::release(); });
  if (!s.headless) {
    if (SDL_GL_SetSwapInterval(1) != 0) LOG_INFO("no vertical sync; the loop keeps its own pace");
    s.renderer.setOnAtlas([] { setWindowIcon(ws().win); });
    SDL_SetWindowMinimumSize(s.win, kMinWindowWidth, kMinWindowHeight);
    fitOnDesktop(w, h);
    int dw, dh;
    SDL_GL_GetDrawableSize(s.win, &dw, &dh);
    Screen::width = dw;
    Screen::height = dh;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  if (!s.renderer.init()) {
    s.failed = true;
    return false;
  }
  s.renderer.setWindowed(!s.headless);
  s.renderer.setBeforeWindowDraw(Window::showFrame);
  s.ready = true;
  return true;
}

const char* keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: case SDLK_AC_BACK: return "Escape";
    case SDLK_RETURN: return "Return";
    default: return nullptr;
  }
}

std::string nameOf(SDL_Keycode k) {
  if (const char* n = keyName(k)) return n;
  return SDL_GetKeyName(k);
}

Vec2 pixelOf(int x, int y) {
  auto& s = ws();
  int ww, wh;
  SDL_GetWindowSize(s.win, &ww, &wh);
  float sx = ww > 0 ? float(Screen::width) / float(ww) : 1, sy = wh > 0 ? float(Screen::height) / float(wh) : 1;
  return {float(x) * sx, float(Screen::height) - float(y) * sy};
}

void padButton(Uint8 b, bool down) {
  const char* key = nullptr;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: key = "Pad A"; break;
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_BACK: key = "Escape"; break;
    case SDL_CONTROLLER_BUTTON_X: key = "Pad X"; break;
    case SDL_CONTROLLER_BUTTON_Y: key = "Pad Y"; break;
    case SDL_CONTROLLER_BUTTON_START: key = "Pad Start"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = "Pad Up"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = "Pad Down"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = "Pad Left"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = "Pad Right"; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = "Pad LB"; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = "Pad RB"; break;
    default: break;
  }
  if (!key) return;
  if (down) Input::keyDown(key);
  else Input::keyUp(key);
}

void applyOrientation() {
  if (!Screen::orientationChanged(true)) return;
  auto& s = ws();
  bool portrait = Screen::orientation() == ScreenOrientation::Portrait;
  if (!s.win || s.headless) {
    if ((Screen::width > Screen::height) == portrait) std::swap(Screen::width, Screen::height);
    return;
  }
  if (s.fullscreen) return;  // a fullscreen window keeps the display's shape
  // Back in landscape the window takes the size the player last gave it there, not the upright
  // window turned on its side (which would shrink it, and be kept for the next start).
  int w = s.landscapeW, h = s.landscapeH;
  SDL_Rect usable{0, 0, 1920, 1080};
  SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(s.win), &usable);
  if (portrait) {
    h = std::min(usable.h - 60, 1280);
    w = h * 9 / 16;
    SDL_SetWindowSize(s.win, w, h);
    SDL_SetWindowPosition(s.win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_GetWindowSize(s.win, &w, &h);
    fitOnDesktop(w, h);
  }
  int dw, dh;
  SDL_GL_GetDrawableSize(s.win, &dw, &dh);
  Screen::width = dw;
  Screen::height = dh;
}

// `toWindow`: the frame is for the window alone (not read back), which is drawn at its size.
void drawFrame(bool toWindow = false) {
  auto& s = ws();
  auto t0 = std::chrono::steady_clock::now();
  s.renderer.renderFrame(std::max(1, Screen::width), std::max(1, Screen::height), toWindow);
  s.lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void releaseIfDue();

// Game controllers are started once the window's first frame is on screen: their start opens the
// device library and lists the devices, a few milliseconds (more while the driver's worker holds
// the loader's lock). Controllers attached by then are announced as added, as those plugged in
// later are, and the events open them.
void startControllers() {
  auto& s = ws();
  if (s.padsStarted || s.headless) return;
  s.padsStarted = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) LOG_WARN("no game controllers: {}", SDL_GetError());
}

void applySleepSetting() {
  auto& s = ws();
  if (!s.win || s.headless || Screen::neverSleep == s.sleepOff) return;
  s.sleepOff = Screen::neverSleep;
  if (s.sleepOff) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

class WindowSystem : public System {
 public:
  const char* name() const override { return "window"; }
  void sceneLoaded() override {
    ws().renderer.sceneChanged();
    firstOfScene_ = true;
  }
  void lateUpdate() override {
    applyOrientation();
    applySleepSetting();
  }
  void render() override {
    auto& s = ws();
    if (!s.win || s.headless) return;
    releaseIfDue();
    int dw, dh;
    SDL_GL_GetDrawableSize(s.win, &dw, &dh);
    drawFrame(dw == Screen::width && dh == Screen::height);
    s.renderer.present(dw, dh);
    if (s.renderer.swapMayWait()) {
      // Its rasterisation starts now, and it is shown when the next frame first draws into the
      // window (or before the loop sleeps).
      s.renderer.handOverFrame();
      s.framePending = true;
    } else {
      s.framePending = false;
      SDL_GL_SwapWindow(s.win);
      ++s.swaps;
    }
    if (firstOfScene_) s.releaseDue = true;
    firstOfScene_ = false;
    // A frame that waits in the window is not on screen before the next one anyway.
    if (s.framePending) releaseIfDue();
    if (++framesDrawn_ == 2) startControllers();
  }

 private:
  // The window's first frame counts as a new scene's, with or without a scene: a window that
  // shows none would otherwise keep the compiler's start-up resident for good.
  bool firstOfScene_ = true;
  long framesDrawn_ = 0;
};

// A new scene's first frame has compiled what it draws; the compiler's pages can go again before
// the scene's own memory grows. The last scene's objects and meshes are gone by now too: the heap
// hands their free pages back, else they stay resident under every later scene and each larger
// scene visited raises the resident set for good. Both are done after that frame has been sent
// to the window: one swapped in at once goes on screen first, and they wait for the next frame.
void releaseIfDue() {
  auto& s = ws();
  if (!s.releaseDue) return;
  s.releaseDue = false;
  CodePages::release();
  malloc_trim(0);  // 1-2 ms, once per scene
}
}  // namespace

void Window::prepare() {
  auto& s = ws();
  // The video start's variables are set before the worker starts: changing the environment
  // while another thread reads it is not safe.
  if (!s.startEnv) s.startEnv = std::make_unique<VideoStartEnvironment>();
  limitRasteriserThreads();
  // SDL's start opens the bus library, and a library opened while the worker loads the driver
  // waits for it: SDL's own start comes first, so that the video start later overlaps the load.
  SDL_Init(0);
  GlPreload::start(GlPreload::defaultLibraries());
}

bool Window::open(bool headless, int width, int height) {
  auto& s = ws();
  s.headless = headless;
  s.landscapeW = width;
  s.landscapeH = height;
  if (headless) return true;  // the hidden context comes with the first screenshot
  return ensureContext();
}

void Window::close() {
  GlPreload::finish();
  SpriteAtlas::waitForCache();
  auto& s = ws();
  if (s.win && !s.headless) {
    Settings::choose("window_width", std::to_string(s.landscapeW));
    Settings::choose("window_height", std::to_string(s.landscapeH));
  }
  if (s.ready) s.renderer.shutdown();
  if (s.pad) SDL_GameControllerClose(s.pad);
  if (s.gl) SDL_GL_DeleteContext(s.gl);
  if (s.win) SDL_DestroyWindow(s.win);
  s = WinState();
}

bool Window::isOpen() { return ws().win != nullptr; }
bool Window::headless() { return ws().headless; }
bool Window::fullscreen() { return ws().fullscreen; }
double Window::lastRenderMs() { return ws().lastMs; }

void Window::showFrame() {
  auto& s = ws();
  if (!s.framePending) return;
  s.framePending = false;
  SDL_GL_SwapWindow(s.win);
  ++s.swaps;
}

long Window::framesShown() { return ws().swaps; }

bool Window::readShown(std::vector<uint8_t>& rgba, int& w, int& h) {
  auto& s = ws();
  if (!s.win || s.headless) return false;
  SDL_GL_GetDrawableSize(s.win, &w, &h);
  GlRenderer::readUpright(0, w, h, rgba);
  return glGetError() == GL_NO_ERROR;
}

void Window::setFullscreen(bool on) {
  auto& s = ws();
  if (!s.win || s.headless) return;
  if (s.fullscreen != on) Settings::choose("fullscreen", on ? "true" : "false");
  if (on && !s.fullscreen) SDL_GetWindowSize(s.win, &s.windowedW, &s.windowedH);
  bool leaving = s.fullscreen && !on;
  s.fullscreen = on;
  SDL_SetWindowFullscreen(s.win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!leaving || s.windowedW <= 0) return;
  // Without a window manager the X window never changes size, yet SDL keeps the display's size
  // it reported on entering: the window's own size is given again, and the layout follows it.
  SDL_SetWindowSize(s.win, s.windowedW, s.windowedH);
  int dw, dh;
  SDL_GL_GetDrawableSize(s.win, &dw, &dh);
  Screen::width = dw;
  Screen::height = dh;
}

bool Window::pumpEvents() {
  auto& s = ws();
  if (!s.win) return true;
  bool open = true;
  std::vector<SDL_Event> later;
  std::vector<SDL_Event> events;
  events.swap(s.deferred);
  SDL_Event e;
  while (SDL_PollEvent(&e)) events.push_back(e);
  if (s.tilt) {
    // Sideways tilt: gravity along the device's x axis, a full turn of the wheel at about 35 degrees.
    float a[3] = {0, 0, 0};
    if (SDL_SensorGetData(s.tilt, a, 3) == 0) Input::setAxis("Tilt", std::clamp(-a[0] / 5.6f, -1.f, 1.f));
  }
  std::vector<int> pressed;  // fingers that went down in this poll
  auto downNow = [&](int f) { return std::find(pressed.begin(), pressed.end(), f) != pressed.end(); };
  for (SDL_Event& ev : events) {
    switch (ev.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int dw, dh;
          SDL_GL_GetDrawableSize(s.win, &dw, &dh);
          Screen::width = dw;
          Screen::height = dh;
          // The landscape window's own size is what the next start opens with.
          Uint32 f = SDL_GetWindowFlags(s.win);
          bool fitted = ev.window.data1 == s.fittedW && ev.window.data2 == s.fittedH;
          if (!s.fullscreen && !fitted && !(f & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) &&
              Screen::orientation() == ScreenOrientation::Landscape && ev.window.data1 >= ev.window.data2) {
            s.landscapeW = ev.window.data1;
            s.landscapeH = ev.window.data2;
            s.fittedW = s.fittedH = 0;
          }
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          Focus::lost();
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
          Focus::gained();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
          Input::pointerDown(0, pixelOf(ev.button.x, ev.button.y));
          pressed.push_back(0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
          if (downNow(0)) later.push_back(ev);
          else Input::pointerUp(0, pixelOf(ev.button.x, ev.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) Input::pointerMove(0, pixelOf(ev.motion.x, ev.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int f = 1 + int(ev.tfinger.fingerId % 1000);
        Vec2 p(ev.tfinger.x * float(Screen::width), (1 - ev.tfinger.y) * float(Screen::height));
        if (ev.type == SDL_FINGERDOWN) {
          Input::pointerDown(f, p);
          pressed.push_back(f);
        } else if (ev.type == SDL_FINGERMOTION) {
          Input::pointerMove(f, p);
        } else if (downNow(f)) {
          later.push_back(ev);
        } else {
          Input::pointerUp(f, p);
        }
        break;
      }
      case SDL_KEYDOWN:
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) {
          Window::setFullscreen(!s.fullscreen);
          break;
        }
        if (ev.key.keysym.sym == SDLK_F3) {
          FrameStats::setOverlay(!FrameStats::overlay());
          break;
        }
        Input::keyDown(nameOf(ev.key.keysym.sym));
        break;
      case SDL_KEYUP:
        if (ev.key.keysym.sym != SDLK_F11 && ev.key.keysym.sym != SDLK_F3) Input::keyUp(nameOf(ev.key.keysym.sym));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!s.pad) s.pad = SDL_GameControllerOpen(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (s.pad && SDL_GameControllerFromInstanceID(ev.cdevice.which) == s.pad) {
          SDL_GameControllerClose(s.pad);
          s.pad = nullptr;
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        float v = float(ev.caxis.value) / 32767.f;
        if (std::fabs(v) < 0.15f) v = 0;
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::setAxis("Horizontal", v);
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Input::setAxis("Vertical", -v);
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) Input::setAxis("Throttle", std::max(0.f, v));
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) Input::setAxis("Brake", std::max(0.f, v));
        break;
      }
      case SDL_MOUSEWHEEL: Input::addWheel(float(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y)); break;
      case SDL_CONTROLLERBUTTONDOWN: padButton(ev.cbutton.button, true); break;
      case SDL_CONTROLLERBUTTONUP: padButton(ev.cbutton.button, false); break;
      default: break;
    }
  }
  s.deferred = std::move(later);
  fitOnceFramed();
  return open;
}

std::string Window::screenshot(const std::string& path) {
  if (!ensureContext()) return "no OpenGL context can be made for drawing";
  auto& s = ws();
  drawFrame();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!s.renderer.readPixels(px, w, h)) return "the frame cannot be read";
  return savePng(path, w, h, px.data());
}

void Window::setCulling(bool on) { ws().renderer.setCulling(on); }
int Window::samples() { return ws().renderer.samples(); }
size_t Window::meshesKept() { return ws().renderer.meshCount(); }
float Window::sceneScale() { return ws().renderer.sceneScale(); }

bool Window::drawNow(bool finish) {
  if (!ensureContext()) return false;
  drawFrame();
  if (finish) glFinish();
  return true;
}

void installWindowSystems(bool headless, int width, int height) {
  Window::open(headless, width, height);
  // Drawing moving objects between physics steps; `render_interpolation = false` draws the
  // pose of the last step.
  Interpolation::setEnabled(Settings::getBool("render_interpolation", true));
  Engine::addSystem(std::make_shared<WindowSystem>());
}
