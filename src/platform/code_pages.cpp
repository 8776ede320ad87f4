// Letting go of clean code pages; see code_pages.h.
#include "platform/code_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Span {
  uintptr_t from = 0, to = 0;
};

// The driver's libraries: the rasteriser and the compiler it brings.
bool driverCode(const char* path) { return std::strstr(path, "/libLLVM") || std::strstr(path, "/dri/"); }

// The executable mappings of the driver's files. The list of mappings is cheap to read, unlike
// the per-mapping page counts of smaps, which walk the page tables of every mapping (~18 ms
// with the driver loaded).
std::vector<Span> driverSpans() {
  std::vector<Span> spans;
  std::FILE* f = std::fopen("/proc/self/maps", "r");
  if (!f) return spans;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long a = 0, b = 0;
    char perms[8] = {0};
    int at = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &a, &b, perms, &at) < 3 || at <= 0) continue;
    if (std::strcmp(perms, "r-xp") == 0 && driverCode(line + at)) spans.push_back({a, b});
  }
  std::fclose(f);
  return spans;
}

// Resident pages of a span, or -1 when any of them was written (a private copy, which would
// lose what was written) or cannot be told apart.
long residentCleanPages(int pagemap, const Span& s, size_t page) {
  constexpr uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62, kFilePage = 1ull << 61;
  long resident = 0;
  std::vector<uint64_t> entries(4096);
  for (uintptr_t p = s.from / page; p < s.to / page;) {
    size_t n = std::min<size_t>(entries.size(), s.to / page - p);
    ssize_t got = pread(pagemap, entries.data(), n * sizeof(uint64_t), off_t(p * sizeof(uint64_t)));
    if (got <= 0 || got % ssize_t(sizeof(uint64_t)) != 0) return -1;
    size_t read = size_t(got) / sizeof(uint64_t);
    for (size_t i = 0; i < read; ++i) {
      if (entries[i] & kSwapped) return -1;
      if (!(entries[i] & kPresent)) continue;
      if (!(entries[i] & kFilePage)) return -1;
      ++resident;
    }
    p += read;
  }
  return resident;
}
}  // namespace

size_t CodePages::release() {
  std::vector<Span> spans = driverSpans();
  if (spans.empty()) return 0;
  int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return 0;
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  size_t released = 0;
  for (const Span& s : spans) {
    long resident = residentCleanPages(pagemap, s, page);
    if (resident <= 0) continue;
    if (madvise(reinterpret_cast<void*>(s.from), s.to - s.from, MADV_DONTNEED) == 0)
      released += size_t(resident) * page / 1024;
  }
  close(pagemap);
  return released;
}
