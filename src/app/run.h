// Runs the game: the windowed loop, or headless with the automation console.
#pragma once
#include "app/options.h"

int runGame(const AppOptions& options);
