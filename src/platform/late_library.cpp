// Opening libraries late; see late_library.h.
#include "platform/late_library.h"

#include <dlfcn.h>

// RTLD_NOW resolves the library's functions while opening, so a missing one fails here with a
// reason instead of at its first call.
void* LateLibrary::open(const std::string& file, std::string& error) {
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    error = why ? why : file + ": cannot be loaded";
  }
  return h;
}

void* LateLibrary::symbol(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }
