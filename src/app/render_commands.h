// Console commands of the window, renderer and sound.
#pragma once

void addRenderCommands();
