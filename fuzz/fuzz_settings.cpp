// Fuzzes the user's settings file: a bad file is reported and ignored, never a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    return (std::filesystem::temp_directory_path() / ("railhaul-fuzz-settings-" + std::to_string(getpid()) + ".toml"))
        .string();
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  Settings::load(std::string(RAILHAUL_SOURCE_DIR) + "/assets/settings.toml", file);
  for (const auto& k : Settings::keys()) (void)Settings::printable(k);
  return 0;
}
