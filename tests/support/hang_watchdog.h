// A hung test fails within a minute, however long ctest would let it run: a watchdog thread
// stops the test program when the running test's main thread has been blocked (no CPU time of
// its own: a deadlock, a pipe or a child that never answers) for RAILHAUL_TEST_HANG_SECONDS
// (60 by default). It names the test and where the thread waits, and stops the program's own
// children with it, so that none is left holding the output ctest reads. Slow tests that keep
// working are left alone; ctest's time-out bounds those.
#pragma once

// Starts the watchdog and hooks it to GoogleTest's test start and end. Call from main().
void installHangWatchdog();
