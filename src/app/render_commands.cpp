// Console commands of the window, renderer and sound: `screenshot PATH`, `sprite NAME PATH`,
// `sound CLIP [PITCH]`, `stats [N]`, `stats overlay on|off`.
#include "app/render_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/console.h"

#include "platform/audio.h"
#include "platform/frame_stats.h"
#include "platform/picture.h"
#include "platform/render/sprites.h"
#include "platform/window.h"

// Registers the console commands for screenshots, atlas sprites, frame statistics and sound, once
// per process however often it is called. Each handler gets the split command line with the
// command's own name at index 0, so one argument means a size of 2. Handlers check their arguments
// before acting, and they report a problem as a reply starting with "error" rather than by
// throwing.
void addRenderCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  Console::addCommand("screenshot", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != 2) return "error usage: screenshot PATH";
    std::string err = Window::screenshot(a[1]);
    return err.empty() ? "ok" : "error " + err;
  });
  Console::addCommand("sprite", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != 3) return "error usage: sprite NAME PATH";
    SpriteAtlas& atlas = SpriteAtlas::get();
    if (!atlas.has(a[1])) return "error no sprite '" + a[1] + "'";
    const SpriteInfo& s = atlas.find(a[1]);
    std::vector<uint8_t> px(size_t(s.w) * size_t(s.h) * 4);
    // Copies the sprite out of the atlas with its rows in reverse order. With s.y = 10 and s.h =
    // 4, output row 0 comes from atlas row 13 and row 3 from row 10. The source stride is the
    // atlas width, the target stride the sprite width, at 4 bytes a pixel.
    for (int y = 0; y < s.h; ++y)
      std::memcpy(&px[size_t(y) * size_t(s.w) * 4],
                  &atlas.pixels()[(size_t(s.y + s.h - 1 - y) * size_t(atlas.width()) + size_t(s.x)) * 4], size_t(s.w) * 4);
    std::string err = savePng(a[2], s.w, s.h, px.data());
    return err.empty() ? "ok" : "error " + err;
  });
  Console::addCommand("stats", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    int n = 0;
    // Tested before the count check below, which turns away the other three-word forms.
    if (a.size() == 3 && a[1] == "overlay" && (a[2] == "on" || a[2] == "off")) {
      FrameStats::setOverlay(a[2] == "on");
      return std::string("ok");
    }
    if (a.size() > 2) return "error usage: stats [FRAMES] | stats overlay on|off";
    if (a.size() == 2) {
      char* end = nullptr;
      long v = std::strtol(a[1].c_str(), &end, 10);
      // Text without digits leaves `end` at its start and gives 0, trailing characters leave *end
      // non-zero, and an overflowing number comes back as LONG_MAX or LONG_MIN; all are refused.
      // The cast to int below relies on this range.
      if (!end || *end || v < 1 || v > FrameStats::kKept)
        return "error usage: stats [FRAMES] (1 to " + std::to_string(FrameStats::kKept) + ")";
      n = int(v);
    }
    // A plain `stats` passes 0 here, a value the player cannot ask for by number.
    FrameSummary s = FrameStats::summary(n);
    char buf[200];
    std::snprintf(buf, sizeof buf, "frames %d median_ms %.3f p95_ms %.3f draw_calls %d triangles %lld", s.frames,
                  s.medianMs, s.p95Ms, s.drawCalls, static_cast<long long>(s.triangles));
    return std::string(buf);
  });
  Console::addCommand("sound", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() < 2 || a.size() > 3) return "error usage: sound CLIP [PITCH]";
    if (!Audio::clip(a[1])) return "error no sound clip '" + a[1] + "'";
    char* end = nullptr;
    float pitch = a.size() == 3 ? std::strtof(a[2].c_str(), &end) : 1.f;
    // Without a pitch argument `end` stays null, so the parse check applies only to three words.
    // isfinite is needed because strtof accepts "nan", which would pass both range comparisons.
    if (a.size() == 3 && (!end || *end || !std::isfinite(pitch) || pitch <= 0 || pitch > 10))
      return "error usage: sound CLIP [PITCH] (pitch above 0, up to 10)";
    Audio::playOneShot(a[1], pitch);
    return std::string(Audio::silent() ? "ok silent" : "ok");
  });
  Console::addCommand("sounds", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != 1) return "error usage: sounds";
    auto list = Audio::playing();
    std::string out = "ok " + std::to_string(list.size());
    // The count comes first, then one "; " entry per sound; with nothing playing the reply is just
    // "ok 0".
    for (auto& p : list)
      out += "; " + p.who + " clip=" + p.clip + (p.heard ? " heard" : "") + (p.logical ? "" : " (stopped in the game)");
    return out;
  });
}
