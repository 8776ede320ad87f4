// Fuzzes the weather reply reader: a reply it takes holds exactly the seven values, anything else
// is refused with a reason, never a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "weather/FetchXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  XmlDocument doc;
  std::vector<std::string> values;
  std::string error;
  const bool taken = FetchXML::parseReply(text, doc, values, error);
  if (taken ? values.size() != 7 : error.empty()) {
    std::fprintf(stderr, "reply taken=%d with %zu values and error '%s'\n", taken, values.size(), error.c_str());
    std::abort();
  }
  return 0;
}
