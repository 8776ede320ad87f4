// Bullet and Box2D headers, included in one place.
#pragma once
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>
