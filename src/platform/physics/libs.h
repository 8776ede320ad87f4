// Bullet and Box2D headers. Both include the C++ <math.h>, whose global `using std::lerp` clashes
// with the engine's clamped lerp (platform/math.h); they need only the C functions, which <cmath>
// has already declared, so the wrapper is skipped.
#pragma once
#include <cmath>
#ifndef _GLIBCXX_MATH_H
#define _GLIBCXX_MATH_H 1
#endif
using std::isfinite;  // Box2D relies on the wrapper for this one
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>
