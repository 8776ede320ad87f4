// Last good copies of downloaded documents and pictures, kept in the data folder so that a screen
// can show them when a request fails. A copy is written to a temporary file and renamed, and
// carries its length and checksum, which are checked when it is read back.
#pragma once
#include <ctime>
#include <optional>
#include <string>

struct SavedCopy {
  std::string body;
  std::time_t savedAt = 0;  // when it was downloaded (UTC seconds)
};

class OfflineCopies {
 public:
  static void setFolder(const std::string& dir);
  // Keeps `body` under `name` (a fixed file name chosen by the game); `key` says what it is a
  // copy of (an address), so that a copy of something else is never taken for it.
  static bool save(const std::string& name, const std::string& key, const std::string& body);
  // The copy, when there is one of `key` that is whole.
  static std::optional<SavedCopy> load(const std::string& name, const std::string& key);
  static std::string path(const std::string& name);
};
