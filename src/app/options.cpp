// Command-line parsing.
#include "app/options.h"

#include <cstdio>
#include <cstdlib>

// Holds the help text and reads argv into an AppOptions. parse() goes through the arguments once,
// left to right, writing values straight into the caller's struct, so a repeated option keeps its
// last value. It stops at the first bad argument and returns the message, leaving earlier values
// in place; nullopt means success. The help text is separate from the parser, so a new option has
// to be added to both.
std::string AppOptions::usage() {
  return "Usage: railhaul [options]\n"
         "Drive an oil-tanker train through sixteen levels, and more.\n\n"
         "Options:\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "  --data-dir DIR      keep progress, settings and logs in DIR (default: XDG folders)\n"
         "  --settings FILE     read user settings from FILE (default: $XDG_CONFIG_HOME/railhaul/settings.toml)\n"
         "  --headless          no window: read automation commands on standard input (see docs/console.md)\n"
         "  --frame-time S      seconds per frame in headless mode (default 1/60)\n"
         "  --size WxH          window or offscreen size (default 1280x720, or the window's size last time)\n"
         "  --audio-wav FILE    also write the sound that plays to FILE (WAV)\n"
         "  --scene NAME        start in scene NAME instead of the consent screen\n"
         "  --deliver-reminder --title T --text X [--importance low|default|high]\n"
         "                      show a reminder notification now and exit (run by a scheduled reminder)\n";
}

std::optional<std::string> AppOptions::parse(int argc, char** argv, AppOptions& o) {
  o.exePath = argc > 0 ? argv[0] : "railhaul";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop doesn't read it as an
    // option. It fails only at the end of argv and doesn't look at the text: `--title --help` sets
    // the title to "--help".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--data-dir") {
      if (!value(o.dataDir)) return "--data-dir needs a folder";
      // An empty dataDir means elsewhere that no folder was given, so an empty argument is refused
      // here instead of passing for the default.
      if (o.dataDir.empty()) return "--data-dir needs a folder, not an empty name";
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return "--settings needs a file";
    } else if (a == "--audio-wav") {
      if (!value(o.audioWav)) return "--audio-wav needs a file";
    } else if (a == "--deliver-reminder") {
      o.deliverReminder = true;
    } else if (a == "--title") {
      if (!value(o.reminderTitle)) return "--title needs a text";
    } else if (a == "--text") {
      if (!value(o.reminderText)) return "--text needs a text";
    } else if (a == "--importance") {
      // Stored as typed; deliverReminder() is where the word is checked.
      if (!value(o.reminderImportance)) return "--importance needs low, default or high";
    } else if (a == "--scene") {
      if (!value(o.startScene)) return "--scene needs a scene name";
    } else if (a == "--frame-time") {
      if (!value(v)) return "--frame-time needs seconds";
      char* end = nullptr;
      o.frameTime = std::strtof(v.c_str(), &end);
      // strtof leaves end at the first character it didn't use, so "0.02s" is refused. Empty text
      // gives 0 and fails the range test, which is written as a negation so that NaN fails too.
      // Exactly 1 is accepted.
      if (!end || *end || !(o.frameTime > 0 && o.frameTime <= 1)) return "--frame-time needs seconds between 0 and 1";
    } else if (a == "--size") {
      if (!value(v)) return "--size needs WxH";
      int w = 0, h = 0;
      // Both numbers must be read, so "1280" alone is refused, and each side must lie within 64 to
      // 8192 inclusive. The locals keep a refused size out of the options.
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
        return "--size needs WxH, for example 1280x720";
      o.width = w;
      o.height = h;
      o.sizeGiven = true;
    } else {
      return "unknown option '" + a + "'";
    }
  }
  return std::nullopt;
}
