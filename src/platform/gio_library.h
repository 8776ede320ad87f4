// The D-Bus client of GIO (with GLib, GObject and the six libraries under them), opened when
// reminders or the location service first call the desktop rather than with the game. Its
// types come from the headers; the functions the two use are looked up once.
#pragma once
#include <gio/gio.h>

#include <string>

struct GioLibrary {
  decltype(&g_bus_get_sync) busGetSync = nullptr;
  decltype(&g_dbus_connection_new_for_address_sync) connectionForAddressSync = nullptr;
  decltype(&g_dbus_connection_call_sync) callSync = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  decltype(&g_variant_new) variantNew = nullptr;
  decltype(&g_variant_new_byte) variantNewByte = nullptr;
  decltype(&g_variant_new_uint32) variantNewUint32 = nullptr;
  decltype(&g_variant_new_string) variantNewString = nullptr;
  decltype(&g_variant_get) variantGet = nullptr;
  decltype(&g_variant_get_double) variantGetDouble = nullptr;
  decltype(&g_variant_get_string) variantGetString = nullptr;
  decltype(&g_variant_is_of_type) variantIsOfType = nullptr;
  decltype(&g_variant_unref) variantUnref = nullptr;
  decltype(&g_variant_builder_init) builderInit = nullptr;
  decltype(&g_variant_builder_add) builderAdd = nullptr;

  // A D-Bus type from its signature ("as", "(u)"): the header's G_VARIANT_TYPE checks it through
  // a function of the library.
  static const GVariantType* type(const char* signature) { return reinterpret_cast<const GVariantType*>(signature); }

  // The library, opened on first use from any thread; null when it cannot be, with why in `error`.
  static const GioLibrary* get(std::string* error = nullptr);
  // The file it is opened from, "libgio-2.0.so.0" unless set (tests); the next `get` opens it.
  static void setFile(const std::string& file);
};
