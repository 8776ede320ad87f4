// The puzzle mode's components, its level scenes and its console command.
#pragma once

void registerPuzzleComponents();
