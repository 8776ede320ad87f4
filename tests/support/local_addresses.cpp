// Outside addresses of the defaults turned into refused local ones.
#include "support/local_addresses.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
std::string envName(const std::string& key) {
  std::string n = "RAILHAUL_";
  for (char c : key) n += char(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

// "https://host:port/path?q" -> "https://127.0.0.1:9/path?q": nothing listens on the discard
// port, so a request fails at once, as it does on a machine without network.
std::string localTwin(const std::string& url) {
  size_t hostStart = url.find("://") + 3;
  size_t pathStart = url.find_first_of("/?#", hostStart);
  return url.substr(0, hostStart) + "127.0.0.1:9" + (pathStart == std::string::npos ? "/" : url.substr(pathStart));
}

bool isWebAddress(std::string v) {
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
}
}  // namespace

std::vector<std::string> keepWebAddressesLocal(const std::string& defaultsFile) {
  std::vector<std::string> keys;
  toml::table t;
  try {
    t = toml::parse_file(defaultsFile);
  } catch (const toml::parse_error&) {
    return keys;  // the game reports its own defaults file
  }
  for (auto&& [k, node] : t) {
    const std::string* v = node.as_string() ? &node.as_string()->get() : nullptr;
    if (!v || !isWebAddress(*v)) continue;
    std::string key(k.str());
    setenv(envName(key).c_str(), localTwin(*v).c_str(), 1);
    keys.push_back(key);
  }
  // A page opened by a test that did not catch it starts no browser (which would go online).
  setenv("RAILHAUL_BROWSER_COMMAND", "true", 1);
  return keys;
}
