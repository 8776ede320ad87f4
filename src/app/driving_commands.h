// The console commands of the driving mode.
#pragma once
void installDrivingCommands();
