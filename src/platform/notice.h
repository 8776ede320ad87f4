// A short message for the player drawn over every screen for a few seconds: what the game must
// tell whatever screen is up (progress that cannot be saved now).
#pragma once
#include <string>

class Notice {
 public:
  static void show(const std::string& text, float seconds = 8.f);
  // The message on screen now, or the empty text.
  static const std::string& current();
  static void reset();
};

// Keeps the progress store writing what it kept in memory and shows its notice once.
void installStoreSystem();
