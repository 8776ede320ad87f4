// The automation console: one command a line, one answer a line ("ok ..." or "error ...").
// The commands are listed in docs/console.md.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Console {
 public:
  explicit Console(float frameTime = 1.f / 60.f) : frameTime_(frameTime) {}
  std::string execute(const std::string& line);
  bool quitRequested() const { return quit_; }
  float frameTime() const { return frameTime_; }
  void stepFrames(int n);
  void stepSeconds(double s);

  // Modules add commands; a handler may answer nothing to let the next one try (so several
  // modes can each offer `autoplay`).
  using Handler = std::function<std::optional<std::string>(Console&, const std::vector<std::string>& args)>;
  static void addCommand(const std::string& name, Handler h);

 private:
  std::string press(const std::string& name);
  std::string tree(const std::string& path);
  std::string get(const std::vector<std::string>& a);
  std::string set(const std::vector<std::string>& a, const std::string& line);
  std::string pref(const std::vector<std::string>& a, const std::string& line);
  std::string tap(const std::vector<std::string>& a);
  std::string drag(const std::vector<std::string>& a);
  std::string call(const std::vector<std::string>& a, const std::string& line);
  float frameTime_;
  bool quit_ = false;
};

// Runs the console on standard input until `quit` or end of input.
int runConsole(float frameTime);
