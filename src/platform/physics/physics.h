// The physics module: its components, its systems and how screen taps become world rays.
#pragma once
#include <functional>

#include "platform/math.h"

struct Ray;

// How a screen point (pixels, origin bottom left) becomes a world ray. Without a function of
// its own the main camera's is used; with no camera, taps reach the 2D world at the screen point.
using ScreenRayFn = std::function<bool(const Vec2& screen, Ray& ray)>;
void setScreenRay(ScreenRayFn fn);
bool screenRay(const Vec2& screen, Ray& ray);

void registerPhysicsComponents();
// The 3D world (with the rail model) and the 2D world; install after the UI system.
void installPhysicsSystems();
