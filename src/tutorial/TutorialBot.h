// Plays the guided first drive as a player would, through the widgets the tutorial reveals:
// blows the horn, drags the lever, presses left and right when asked, brakes at the signal and
// the station, and taps the gift box.
#pragma once

class Clickable;

class TutorialBot {
 public:
  // Shown speed the bot holds with the lever once it is revealed.
  int cruiseSpeed = 100;
  // Whether the running level is the guided drive.
  static bool present();
  // One frame's actions; call before each frame.
  void tick();

 private:
  Clickable* heldHorn_ = nullptr;
  Clickable* heldBrake_ = nullptr;
  bool hornBlown_ = false;
  bool giftTapped_ = false;
  bool signalPassed_ = false;  // the brake prompt of the signal is over: the next one is the station's
  bool rolling_ = false;
  int standing_ = 0;
};
