// Key presses on the X keyboard for window tests, through the X test extension (looked up at run
// time: the library may be missing). Kept apart from the game's headers, whose Window is not X's.
#pragma once

struct SDL_Window;

// True when the X test extension can press keys into `window` (it takes the input focus).
bool xKeyboardFor(SDL_Window* window);
// Presses or releases the key with the X keysym name `key` ("a", "space", "dead_acute"); false
// when the keyboard map has no such key.
bool xKey(const char* key, bool down);
void xKeyboardClose();
