// The promotion feed's links, shared by every screen for the whole run; the feed fills them
// once it has been read, and they stay empty until then.
#pragma once
#include <string>

struct ReadXML {
  static inline std::string crossPromoLink;
  static inline std::string downloadNow_gotolink;
};
