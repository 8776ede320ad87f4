// Libraries the game opens when it first needs them rather than with the program: each brings
// its own dependencies, which every start would otherwise map and relocate before `main`.
#pragma once
#include <string>

namespace LateLibrary {
// Opens `file` and keeps it open for the rest of the run; null, with the loader's reason in
// `error`, when it cannot be.
void* open(const std::string& file, std::string& error);
// The address of `name` in the opened library `handle` (or its dependencies), or null.
void* symbol(void* handle, const char* name);

// Looks `name` up into `slot`; the first name that is missing is kept in `missing`.
template <class F>
bool look(void* handle, const char* name, F& slot, std::string& missing) {
  slot = reinterpret_cast<F>(symbol(handle, name));
  if (!slot && missing.empty()) missing = name;
  return slot != nullptr;
}
}  // namespace LateLibrary
