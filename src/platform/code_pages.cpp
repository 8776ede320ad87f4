// Letting go of clean code pages; see code_pages.h.
#include "platform/code_pages.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Span {
  unsigned long from = 0, to = 0;
  std::string path;
  bool code = false;
  long rss = 0, anonymous = -1;
};

// The driver's libraries: the rasteriser and the compiler it brings.
bool driverCode(const std::string& path) {
  return path.find("/libLLVM") != std::string::npos || path.find("/dri/") != std::string::npos;
}
}  // namespace

size_t CodePages::release() {
  std::FILE* f = std::fopen("/proc/self/smaps", "r");
  if (!f) return 0;
  std::vector<Span> spans;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long a = 0, b = 0;
    char perms[8] = {0};
    int at = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &a, &b, perms, &at) >= 3 && std::strchr(line, '-') &&
        line[0] != ' ' && std::strlen(perms) == 4) {
      Span s;
      s.from = a;
      s.to = b;
      s.code = std::strcmp(perms, "r-xp") == 0;
      s.path = line + at;
      while (!s.path.empty() && (s.path.back() == '\n' || s.path.back() == ' ')) s.path.pop_back();
      spans.push_back(std::move(s));
      continue;
    }
    if (spans.empty()) continue;
    long kb = 0;
    if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) spans.back().rss = kb;
    else if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) spans.back().anonymous = kb;
  }
  std::fclose(f);
  size_t released = 0;
  for (const Span& s : spans) {
    // Only code that was never written: a private page that was would lose what was written.
    if (!s.code || s.anonymous != 0 || s.rss <= 0 || !driverCode(s.path)) continue;
    if (madvise(reinterpret_cast<void*>(s.from), s.to - s.from, MADV_DONTNEED) == 0) released += size_t(s.rss);
  }
  return released;
}
