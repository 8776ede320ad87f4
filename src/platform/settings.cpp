// Layered settings on toml++.
#include "platform/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace {
std::map<std::string, std::string>& values() {
  static std::map<std::string, std::string> v;
  return v;
}

const std::vector<std::string> kSecrets = {"weather_password", "ads_app_key"};

std::string envName(const std::string& key) {
  std::string n = "RAILHAUL_";
  for (char c : key) n += char(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

std::string asText(const toml::node& n) {
  if (n.is_string()) return *n.value<std::string>();
  if (n.is_boolean()) return *n.value<bool>() ? "true" : "false";
  if (n.is_integer()) return std::to_string(*n.value<int64_t>());
  if (n.is_floating_point()) return std::to_string(*n.value<double>());
  return "";
}

void readFile(const std::string& file, bool required, std::vector<std::string>& problems) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (required) problems.push_back("settings file '" + file + "' is missing");
    return;
  }
  try {
    toml::table t = toml::parse_file(file);
    t.for_each([&](const toml::key& k, auto&& node) {
      if constexpr (toml::is_table<decltype(node)>) {
        node.for_each([&](const toml::key& k2, auto&& n2) {
          values()[std::string(k.str()) + "." + std::string(k2.str())] = asText(n2);
        });
      } else {
        values()[std::string(k.str())] = asText(node);
      }
    });
  } catch (const toml::parse_error& e) {
    problems.push_back("settings file '" + file + "' is not valid TOML (" + std::string(e.description()) +
                       "); its values were ignored");
  }
}
}  // namespace

std::vector<std::string> Settings::load(const std::string& defaultsFile, const std::string& userFile) {
  std::vector<std::string> problems;
  values().clear();
  readFile(defaultsFile, true, problems);
  std::vector<std::string> known;
  for (auto& [k, v] : values()) known.push_back(k);
  if (!userFile.empty()) readFile(userFile, false, problems);
  for (auto& k : known) {
    if (const char* e = std::getenv(envName(k).c_str())) values()[k] = e;
  }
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

void Settings::set(const std::string& key, const std::string& value) { values()[key] = value; }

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
