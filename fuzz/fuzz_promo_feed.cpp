// Fuzzes the promotion feed reader: a feed it takes keeps no link that the safe opener would
// refuse, anything else is refused with a reason, never a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "promo/ReadXML.h"

namespace {
void check(const std::string& link, const char* what) {
  if (link.empty() || SystemServices::isWebAddress(link)) return;
  std::fprintf(stderr, "the feed's %s '%s' was kept but is not a web address\n", what, link.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool portrait : {false, true}) {
    XmlDocument doc;
    ReadXML::FeedEntry entry;
    std::string error;
    if (!ReadXML::parseFeed(text, portrait, 1, doc, entry, error)) {
      if (error.empty()) {
        std::fprintf(stderr, "a feed was refused without a reason\n");
        std::abort();
      }
      continue;
    }
    check(entry.link, "linkto");
    check(entry.downloadLink, "downloadnow_goto");
  }
  return 0;
}
