// Saved copies: a header line of key, length, checksum and time, then the body.
#include "platform/offline.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {
// Keeps text bodies as files in one folder and gives them back only when they are whole and belong
// to the key asked for. Saving writes the header and body through a file replacement; loading
// reads the header in the same order, then checks the body against it. The folder must be set
// first: while it is empty, nothing is saved or loaded.
std::string gFolder;

// Runs over unsigned bytes, so the sum does not depend on whether char is signed. Changing either
// constant would make existing copies count as damaged.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A line break in the key would shift the header lines, so load() flattens its key the same way
// before comparing.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace

void OfflineCopies::setFolder(const std::string& dir) { gFolder = dir; }

std::string OfflineCopies::path(const std::string& name) { return gFolder + "/" + name; }

bool OfflineCopies::save(const std::string& name, const std::string& key, const std::string& body) {
  if (gFolder.empty()) return false;
  std::error_code ec;
  makePrivateDirs(gFolder, ec);
  std::string file = path(name);
  std::ostringstream head;
  // The length and time are decimal and the checksum is hexadecimal; load() must switch bases at
  // the same places.
  head << "railhaul-copy 1\n" << oneLine(key) << "\n" << body.size() << " " << std::hex << fnv1a(body) << std::dec
       << " " << std::time(nullptr) << "\n";
  std::string header = head.str();
  // The copy checks its own length and checksum when read, so it does not wait for the disk.
  FileReplace out(file, 0600, FileReplace::Sync::CacheOnly);
  out.write(header.data(), header.size());
  out.write(body.data(), body.size());
  if (std::string err = out.commit(); !err.empty()) {
    LOG_WARN("could not keep an offline copy: {}", err);
    return false;
  }
  return true;
}

std::optional<SavedCopy> OfflineCopies::load(const std::string& name, const std::string& key) {
  if (gFolder.empty()) return std::nullopt;
  // Binary mode keeps the bytes as written, so length and checksum can match.
  std::ifstream in(path(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::string magic, savedKey, sizes;
  if (!std::getline(in, magic) || magic != "railhaul-copy 1" || !std::getline(in, savedKey) ||
      !std::getline(in, sizes) || savedKey != oneLine(key))
    return std::nullopt;
  size_t size = 0;
  uint64_t sum = 0;
  long long when = 0;
  std::istringstream ss(sizes);
  if (!(ss >> size >> std::hex >> sum >> std::dec >> when)) return std::nullopt;
  SavedCopy c;
  c.savedAt = std::time_t(when);
  std::ostringstream rest;
  rest << in.rdbuf();
  c.body = rest.str();
  // Catches a cut-off body, added bytes and changed ones. An empty body passes with length 0.
  if (c.body.size() != size || fnv1a(c.body) != sum) {
    LOG_WARN("the offline copy {} is damaged; it is not used", path(name));
    return std::nullopt;
  }
  return c;
}
