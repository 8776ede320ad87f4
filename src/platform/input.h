// Input state: the mouse acts as one touch, real touches pass through, keys by name, and the
// back key (Escape). Window and console feed it between frames; the game reads it.
// Positions are screen pixels with the origin at the bottom left, y up.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;
};

class Input {
 public:
  // Reading.
  static int touchCount();
  static Touch getTouch(int i);
  static const std::vector<Touch>& touches();
  static Vec2 mousePosition();
  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static bool getKey(const std::string& key);      // held
  static bool getKeyDown(const std::string& key);  // went down this frame
  static bool getKeyUp(const std::string& key);
  static bool backPressed() { return getKeyDown("Escape"); }
  static std::vector<std::string> keysDown();  // every key that went down this frame
  // The UI took this press (a focused widget pressed by Return or the gamepad's A, a key caught
  // for a new binding): the key reads as up for the rest of the press, so play does not act on it.
  static void consumeKey(const std::string& key);
  static float wheel();  // mouse wheel notches this frame, positive away from the player
  static float axis(const std::string& name);       // gamepad axes, -1..1; "Tilt" from the accelerometer
  // Whether the device has an accelerometer that feeds the "Tilt" axis.
  static bool hasTiltSensor();
  static void setTiltSensor(bool on);
  // Set while a widget took the current press: colliders and swipes then ignore it.
  static bool pointerOverUI();
  static void setPointerOverUI(bool on);

  // Feeding (window events, the console). A pointer is finger 0 and the mouse at once.
  static void pointerDown(int finger, Vec2 pos);
  static void pointerMove(int finger, Vec2 pos);
  static void pointerUp(int finger, Vec2 pos);
  static void keyDown(const std::string& key);
  static void keyUp(const std::string& key);
  static void setAxis(const std::string& name, float v);
  static void addWheel(float notches);
  static void endFrame();  // phases advance, down/up edges clear
  static void reset();
};

// Screen size, orientation, sleep and frame-rate settings the game can change.
enum class ScreenOrientation { Landscape, Portrait };

class Screen {
 public:
  static int width;
  static int height;
  static int targetFrameRate;
  static bool neverSleep;
  static ScreenOrientation orientation();
  // Asks for an orientation; the window turns itself (or, headless, swaps the size).
  static void setOrientation(ScreenOrientation o);
  static bool orientationChanged(bool clear);
};
