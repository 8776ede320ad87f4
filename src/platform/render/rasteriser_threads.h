// How many threads the software rasteriser (Mesa's llvmpipe) draws with, when the player has not
// said. It starts one per core by default. Beyond eight, a driving frame's scaled world, some
// fifty tiles of 64x64, is shared too thinly, and every thread waits for the slowest at the end
// of each of the frame's rasteriser scenes: on a 15-core machine, eight threads drew Level16's
// chase view with a 95th-percentile frame of 6.3-7.6 ms against 7.7-9.6 ms with fifteen, and
// the garage and the menu no slower.
#pragma once
#include <string>

constexpr unsigned kMostRasteriserThreads = 8;

// The value to give LP_NUM_THREADS on a machine with `cores` cores, where the player gave
// `given` (null when unset): empty when it stays as it is.
std::string rasteriserThreads(const char* given, unsigned cores);

// Sets LP_NUM_THREADS by that rule. Called before any thread starts (changing the environment
// while another thread reads it is not safe), and kept for the process: the driver reads it
// whenever it makes a screen.
void limitRasteriserThreads();
