// Opening GIO; see gio_library.h.
#include "platform/gio_library.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/late_library.h"

namespace {
// Opens the GIO library on first demand and shares one table of its functions among all callers.
// The first get opens the file and remembers the outcome, be it the table or the error text; later
// calls only hand that back. setFile forgets the outcome, so the next get tries the new file. Both
// hold the same lock.
struct State {
  std::mutex lock;
  std::string file = "libgio-2.0.so.0";
  bool tried = false;
  std::unique_ptr<GioLibrary> library;
  std::string error;
  std::vector<std::unique_ptr<GioLibrary>> retired;  // an earlier file's, whose functions stay valid
};
State& state() {
  static State s;
  return s;
}

std::unique_ptr<GioLibrary> open(const std::string& file, std::string& error) {
  std::string why;
  void* h = LateLibrary::open(file, why);
  if (!h) {
    error = "the desktop bus library cannot be loaded: " + why;
    return nullptr;
  }
  auto lib = std::make_unique<GioLibrary>();
  std::string missing;
  using LateLibrary::look;
  look(h, "g_bus_get_sync", lib->busGetSync, missing);
  look(h, "g_dbus_connection_new_for_address_sync", lib->connectionForAddressSync, missing);
  look(h, "g_dbus_connection_call_sync", lib->callSync, missing);
  look(h, "g_object_unref", lib->objectUnref, missing);
  look(h, "g_error_free", lib->errorFree, missing);
  look(h, "g_variant_new", lib->variantNew, missing);
  look(h, "g_variant_new_byte", lib->variantNewByte, missing);
  look(h, "g_variant_new_uint32", lib->variantNewUint32, missing);
  look(h, "g_variant_new_string", lib->variantNewString, missing);
  look(h, "g_variant_get", lib->variantGet, missing);
  look(h, "g_variant_get_double", lib->variantGetDouble, missing);
  look(h, "g_variant_get_string", lib->variantGetString, missing);
  look(h, "g_variant_is_of_type", lib->variantIsOfType, missing);
  look(h, "g_variant_unref", lib->variantUnref, missing);
  look(h, "g_variant_builder_init", lib->builderInit, missing);
  look(h, "g_variant_builder_add", lib->builderAdd, missing);
  // One missing function discards the whole table, and the caller gets the reason instead.
  if (!missing.empty()) {
    error = "the desktop bus library " + file + " has no " + missing;
    return nullptr;
  }
  return lib;
}
}  // namespace

const GioLibrary* GioLibrary::get(std::string* error) {
  auto& s = state();
  // Held while the library opens, so threads that arrive during the first call wait for its
  // result.
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.tried) {
    // Marks the attempt, not the success: a failed open is not repeated on each call.
    s.tried = true;
    s.library = open(s.file, s.error);
  }
  if (!s.library && error) *error = s.error;
  return s.library.get();
}

void GioLibrary::setFile(const std::string& file) {
  auto& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Callers may still hold the pointer get gave them; moving the owner into `retired` keeps the
  // table alive at the same address.
  if (s.library) s.retired.push_back(std::move(s.library));
  s.file = file;
  s.tried = false;
  s.error.clear();
}
