// The size a window opens at on the desktop: what was asked for when it fits the display's
// usable area with the window manager's frame around it, else the largest window of the same
// shape that does, and never smaller than the game's smallest window.
#pragma once

struct WindowFrame {
  int left = 0, right = 0, top = 0, bottom = 0;  // the window manager's decoration, in pixels
};

constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;

// `w` and `h` in, the size to open at out. An unknown area (0 or less) changes nothing.
void fitWindow(int& w, int& h, int areaW, int areaH, const WindowFrame& frame);
