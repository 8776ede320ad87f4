// Loading the GL driver ahead of the window. Opening an SDL window with a GL context loads the
// GL libraries and the driver with its shader compiler (on Mesa's software rasteriser that is
// LLVM: tens of milliseconds of relocations). A worker loads them while the game reads its
// settings and store and starts the video system, so that the window finds them in place.
#pragma once
#include <string>
#include <vector>

namespace GlPreload {
// What SDL and the GL vendor library will load for the window: on X, SDL's GL library
// (SDL_OPENGL_LIBRARY, else libGL.so.1) and the vendor library (__GLX_VENDOR_LIBRARY_NAME, else
// Mesa's); elsewhere Mesa's EGL. Then Mesa's driver (MESA_LOADER_DRIVER_OVERRIDE, else the
// software one, which is the same file as its hardware drivers) from LIBGL_DRIVERS_PATH or, as a
// path relative to the library before it, "dri/" beside that library.
std::vector<std::string> defaultLibraries();
// Starts a worker that opens `libraries` in order and keeps them open. A relative path (with a
// '/' in it) is taken from the folder of the last library opened before it. A library that
// cannot be opened is passed over: the window then loads what it needs itself. Does nothing
// while an earlier start has not been finished.
void start(std::vector<std::string> libraries);
// Waits for the worker; returns the files it opened (the loader's names for them).
std::vector<std::string> finish();
}  // namespace GlPreload
