// The web client library (libcurl), opened when the web is first used rather than with the game:
// it brings its TLS, Kerberos, LDAP and SSH libraries (about 25), which every start would
// otherwise load before its first frame. The functions the web client calls are looked up once.
#pragma once
#include <curl/curl.h>

#include <string>
#include <type_traits>

struct WebLibrary {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAdd = nullptr;
  decltype(&curl_multi_remove_handle) multiRemove = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;

  // An option takes a long, a curl_off_t or a pointer, passed through C varargs unchecked: an
  // int or a float in their place would be read wrongly, so only those compile.
  template <class T>
  CURLcode set(CURL* e, CURLoption option, T value) const {
    static_assert(std::is_same_v<T, long> || std::is_same_v<T, curl_off_t> || std::is_pointer_v<T>,
                  "a curl option takes a long, a curl_off_t or a pointer");
    return easySetopt(e, option, value);
  }

  // The library, opened on first use from `file` (see `setFile`); null when it cannot be, with
  // why in `error`. The first failure is logged.
  static const WebLibrary* get(std::string* error = nullptr);
  // Starts opening the library on a worker, so that the first transfer finds it open.
  static void openInBackground();
  // Waits for a start of `openInBackground` to end. The library's start registers handlers
  // that run when the program exits, so it must not still be under way then.
  static void waitForOpening();
  // The file the library is opened from, "libcurl.so.4" unless set (tests). The next use opens
  // the new file; transfers under way keep the functions they started with.
  static void setFile(const std::string& file);
};
