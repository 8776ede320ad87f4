// Console commands of the physics: the debug view and the state of the trains.
#pragma once

void addPhysicsCommands();
