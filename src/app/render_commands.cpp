// Console commands of the window, renderer and sound: `screenshot PATH`, `sound CLIP [PITCH]`.
#include "app/render_commands.h"

#include <cmath>
#include <cstdlib>

#include "app/console.h"
#include "platform/audio.h"
#include "platform/window.h"

void addRenderCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  Console::addCommand("screenshot", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != 2) return "error usage: screenshot PATH";
    std::string err = Window::screenshot(a[1]);
    return err.empty() ? "ok" : "error " + err;
  });
  Console::addCommand("sound", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() < 2 || a.size() > 3) return "error usage: sound CLIP [PITCH]";
    if (!Audio::clip(a[1])) return "error no sound clip '" + a[1] + "'";
    char* end = nullptr;
    float pitch = a.size() == 3 ? std::strtof(a[2].c_str(), &end) : 1.f;
    if (a.size() == 3 && (!end || *end || !std::isfinite(pitch) || pitch <= 0 || pitch > 10))
      return "error usage: sound CLIP [PITCH] (pitch above 0, up to 10)";
    Audio::playOneShot(a[1], pitch);
    return std::string(Audio::silent() ? "ok silent" : "ok");
  });
}
