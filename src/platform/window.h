// The game's window and drawing: an SDL2 window with an OpenGL 3.3 core context (or, headless,
// a hidden one made only when a screenshot is asked for), events fed to Input, and the frame
// rendered offscreen with multisampling, then shown or saved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Window {
 public:
  // Starts, ahead of opening the window, what opening it waits for: the GL driver is loaded on
  // a worker. A windowed game calls it first thing.
  static void prepare();
  // Opens the window (not headless) and installs the window and render systems.
  static bool open(bool headless, int width, int height);
  static void close();
  static bool isOpen();
  static bool headless();
  // Reads window events into Input; false when the player closed the window.
  static bool pumpEvents();
  // Draws the current frame at the Screen size and saves it as PNG. Returns "" or why not.
  static std::string screenshot(const std::string& path);
  static double lastRenderMs();  // CPU time the renderer took for the last frame it drew
  // Shows a drawn frame that still waits in the window (a frame with a 3D view on a software
  // rasteriser is shown once the next one has set up its world): before the loop sleeps.
  static void showFrame();
  static long framesShown();  // frames swapped into the window since it opened
  // The frame last drawn into the window, read from its back buffer before it is swapped in, as
  // RGBA rows from the top (for tests).
  static bool readShown(std::vector<uint8_t>& rgba, int& w, int& h);
  static void setFullscreen(bool on);
  static bool fullscreen();
  // Draws the current frame offscreen now (benchmarks); `finish` waits until the GPU is done.
  static bool drawNow(bool finish);
  // Culling of what the view cannot show; on unless a test draws everything to compare.
  static void setCulling(bool on);
  static int samples();  // samples per pixel of the offscreen frame last drawn (antialiasing)
  static size_t meshesKept();  // meshes the renderer holds on the GPU
  static float sceneScale();  // share of the resolution the last frame's 3D view was drawn at
};

void installWindowSystems(bool headless, int width, int height);
