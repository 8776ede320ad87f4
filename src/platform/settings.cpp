// Layered settings on toml++.
#include "platform/settings.h"

#include <toml++/toml.h>


#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {
std::map<std::string, std::string>& values() {
  static std::map<std::string, std::string> v;
  return v;
}

struct Layers {
  std::map<std::string, std::string> defaults, user;
  // Keys of the user file that it holds as strings: written again as strings, though they read
  // like numbers ("007", "0.10").
  std::set<std::string> userStrings;
  std::string userFile;
  bool userFileDamaged = false;
};
Layers& layers() {
  static Layers l;
  return l;
}

const std::vector<std::string> kSecrets = {"weather_password", "ads_app_key"};

std::string envName(const std::string& key) {
  std::string n = "RAILHAUL_";
  for (char c : key) n += char(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

// The shortest text that reads back as the same number, and still reads as a decimal (2.0, not 2),
// so that writing the file again keeps its type.
std::string decimalText(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string asText(const toml::node& n) {
  if (n.is_string()) return *n.value<std::string>();
  if (n.is_boolean()) return *n.value<bool>() ? "true" : "false";
  if (n.is_integer()) return std::to_string(*n.value<int64_t>());
  if (n.is_floating_point()) return decimalText(*n.value<double>());
  return "";
}

// Reads a file's values into `into`; false when the file exists but is not valid TOML.
bool readFile(const std::string& file, bool required, std::vector<std::string>& problems,
              std::map<std::string, std::string>& into, std::set<std::string>* strings = nullptr) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (required) problems.push_back("settings file '" + file + "' is missing");
    return true;
  }
  try {
    toml::table t = toml::parse_file(file);
    t.for_each([&](const toml::key& k, auto&& node) {
      if constexpr (toml::is_table<decltype(node)>) {
        node.for_each([&](const toml::key& k2, auto&& n2) {
          std::string key = std::string(k.str()) + "." + std::string(k2.str());
          into[key] = asText(n2);
          if (strings && n2.is_string()) strings->insert(key);
        });
      } else {
        into[std::string(k.str())] = asText(node);
        if (strings && node.is_string()) strings->insert(std::string(k.str()));
      }
    });
  } catch (const toml::parse_error& e) {
    problems.push_back("settings file '" + file + "' is not valid TOML (" + std::string(e.description()) +
                       "); its values were ignored");
    return false;
  }
  return true;
}

// The effective value of a key: the environment, else the player's choice, else the default.
void recompute(const std::string& key) {
  auto& l = layers();
  if (const char* e = std::getenv(envName(key).c_str()); e && l.defaults.count(key)) {
    values()[key] = e;
  } else if (auto u = l.user.find(key); u != l.user.end()) {
    values()[key] = u->second;
  } else if (auto d = l.defaults.find(key); d != l.defaults.end()) {
    values()[key] = d->second;
  } else {
    values().erase(key);
  }
}

// Text back to the TOML type it reads as: true/false, whole numbers and decimals keep their type.
// toml++ would print a decimal with 17 digits (0.41 as 0.40999999999999998), and a player reads
// and edits this file, so decimals are printed here; the rest as toml++ prints it.
std::string valueText(const std::string& v, bool isString) {
  std::ostringstream out;
  if (isString) {
    out << toml::value<std::string>(v);
    return out.str();
  }
  if (v == "true" || v == "false") {
    out << toml::value<bool>(v == "true");
    return out.str();
  }
  const char* end = v.data() + v.size();
  int64_t i = 0;
  auto [pi, ei] = std::from_chars(v.data(), end, i);
  if (!v.empty() && ei == std::errc() && pi == end) {
    out << toml::value<int64_t>(i);
    return out.str();
  }
  double d = 0;
  auto [pd, ed] = std::from_chars(v.data(), end, d);
  size_t digit = v.rfind('-', 0) == 0 ? 1 : 0;  // -0.13 is a decimal as well; inf and nan stay text
  if (!v.empty() && ed == std::errc() && pd == end && v.find_first_of("0123456789") == digit) return decimalText(d);
  out << toml::value<std::string>(v);
  return out.str();
}

// A key as TOML reads it: bare when it can be, else a quoted string.
std::string keyText(const std::string& k) {
  bool bare = !k.empty() && std::all_of(k.begin(), k.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
  if (bare) return k;
  std::string q = "\"";
  for (unsigned char c : k) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += char(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      q += buf;
    } else {
      q += char(c);
    }
  }
  return q + "\"";
}

std::string writeUserFile() {
  auto& l = layers();
  if (l.userFile.empty()) return "no user settings file is in use";
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path file(l.userFile);
  if (file.has_parent_path()) makePrivateDirs(file.parent_path().string(), ec);
  if (l.userFileDamaged && fs::exists(file, ec)) {
    // The player's own damaged file is kept beside the new one rather than overwritten.
    fs::rename(file, fs::path(l.userFile + ".damaged"), ec);
    l.userFileDamaged = false;
  }
  // Keys of the top level first, then each table ("keys.brake" is "brake" under [keys]).
  std::map<std::string, std::map<std::string, std::string>> tables;
  for (auto& [key, v] : l.user)
    if (auto dot = key.find('.'); dot != std::string::npos) tables[key.substr(0, dot)][key.substr(dot + 1)] = v;
  std::ostringstream text;
  text << "# The player's settings, written by the game. Values here override the game's defaults;\n"
          "# an environment variable RAILHAUL_<KEY> overrides both.\n\n";
  auto isString = [&](const std::string& key) { return l.userStrings.count(key) > 0; };
  for (auto& [key, v] : l.user)
    if (key.find('.') == std::string::npos && !tables.count(key))
      text << keyText(key) << " = " << valueText(v, isString(key)) << "\n";
  for (auto& [section, entries] : tables) {
    text << "\n[" << keyText(section) << "]\n";
    for (auto& [key, v] : entries) text << keyText(key) << " = " << valueText(v, isString(section + "." + key)) << "\n";
  }
  text << "\n";
  std::string body = text.str();
  FileReplace out(l.userFile);
  out.write(body.data(), body.size());
  return out.commit();
}
}  // namespace

namespace {
uint64_t gGeneration = 1;
}  // namespace

uint64_t Settings::generation() { return gGeneration; }

std::vector<std::string> Settings::load(const std::string& defaultsFile, const std::string& userFile) {
  ++gGeneration;
  std::vector<std::string> problems;
  values().clear();
  auto& l = layers();
  l = Layers();
  l.userFile = userFile;
  readFile(defaultsFile, true, problems, l.defaults);
  if (!userFile.empty()) l.userFileDamaged = !readFile(userFile, false, problems, l.user, &l.userStrings);
  std::vector<std::string> all;
  for (auto& [k, v] : l.defaults) all.push_back(k);
  for (auto& [k, v] : l.user) all.push_back(k);
  for (auto& k : all) recompute(k);
  for (auto& p : problems) LOG_WARN("{}", p);
  return problems;
}

std::string Settings::get(const std::string& key, const std::string& def) {
  auto it = values().find(key);
  if (it != values().end()) return it->second;
  if (const char* e = std::getenv(envName(key).c_str())) return e;
  return def;
}

int Settings::getInt(const std::string& key, int def) {
  std::string v = get(key);
  try {
    return v.empty() ? def : std::stoi(v);
  } catch (...) {
    return def;
  }
}

double Settings::getDouble(const std::string& key, double def) {
  std::string v = get(key);
  try {
    return v.empty() ? def : std::stod(v);
  } catch (...) {
    return def;
  }
}

bool Settings::getBool(const std::string& key, bool def) {
  std::string v = get(key);
  if (v.empty()) return def;
  return v == "true" || v == "1" || v == "yes" || v == "on";
}

void Settings::set(const std::string& key, const std::string& value) {
  ++gGeneration;
  values()[key] = value;
}

std::string Settings::choose(const std::string& key, const std::string& value) {
  ++gGeneration;
  layers().user[key] = value;
  layers().userStrings.erase(key);
  recompute(key);
  std::string err = writeUserFile();
  if (!err.empty()) LOG_WARN("settings: {}", err);
  return err;
}

std::string Settings::forget(const std::vector<std::string>& keys) {
  ++gGeneration;
  for (auto& k : keys) {
    layers().user.erase(k);
    layers().userStrings.erase(k);
    recompute(k);
  }
  std::string err = writeUserFile();
  if (!err.empty()) LOG_WARN("settings: {}", err);
  return err;
}

std::map<std::string, std::string> Settings::chosen() { return layers().user; }
std::string Settings::userFile() { return layers().userFile; }

bool Settings::isSecret(const std::string& key) {
  return std::find(kSecrets.begin(), kSecrets.end(), key) != kSecrets.end();
}

std::string Settings::printable(const std::string& key) {
  if (isSecret(key)) return get(key).empty() ? "(unset)" : "(set, hidden)";
  return get(key);
}

std::vector<std::string> Settings::keys() {
  std::vector<std::string> k;
  for (auto& [key, v] : values()) k.push_back(key);
  return k;
}
