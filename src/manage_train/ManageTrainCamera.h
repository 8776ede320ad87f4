// The high three-quarter camera of a manage-train level. It frames the level's track network
// (a box on the ground around `centre`) as large as the window allows, leaving the bands of the
// overlay at the top and bottom free, and the banner advert's strip while one is up. In a tall
// window it looks along the network's long side, so that the network fills the height instead of
// shrinking to the width.
#pragma once
#include "platform/registry.h"

class ManageTrainCamera : public Behaviour {
 public:
  float baseFov = 40;         // the vertical view, degrees
  float pitch = 50;           // degrees below the horizon
  float tallPitchGain = 40;   // degrees added per unit the aspect falls below 1 (tall windows)
  Vec3 centre{0};             // the middle of the network on the ground
  Vec2 extent{20, 20};        // its half width (x) and half depth (z)
  float height = 3;           // the tallest thing to keep in view
  float topBand = 0.14f;      // share of the window's height kept for the overlay at the top
  float bottomBand = 0.1f;    // and at the bottom
  float yaw = 0;              // the heading the camera looks along, as last framed

  void Awake() override;
  void LateUpdate() override;
  static void describe(Describe<ManageTrainCamera>& d);

 private:
  // Places the camera looking along `heading` for a window of `aspect`; returns its distance.
  float frame(float heading, float aspect, bool apply);
  int framedWidth_ = 0, framedHeight_ = 0;  // the window size the camera was last framed for
  float bannerShare_ = 0;                    // and the share of its height a banner took
};
