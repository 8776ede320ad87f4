// The puzzle mode's console command.
#pragma once

void addPuzzleCommands();
