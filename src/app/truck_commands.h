// The console commands of the truck mode.
#pragma once
void addTruckCommands();
