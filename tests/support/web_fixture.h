// A headless game with the local web servers running and the log captured, for the weather and
// promotion tests. Every test ends by checking that the weather password never reached the log.
#pragma once
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/engine.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "support/game_fixture.h"
#include "support/local_server.h"

class WebGameTest : public GameTest {
 protected:
  static constexpr const char* kPassword = "Zq8Tr4Lm2X";
  static void SetUpTestSuite() {
    std::string error;
    if (!servers().start(error)) servers().caFile.clear();
  }
  static void TearDownTestSuite() { servers().stop(); }
  static LocalServers& servers() {
    static LocalServers s;
    return s;
  }

  // Starts the game in `scene` after `configure` has set settings on top of the test defaults.
  void start(const std::string& scene, const std::function<void()>& configure = nullptr,
             const std::string& dataDir = "") {
    if (servers().caFile.empty()) GTEST_SKIP() << "the local servers need python3 and openssl";
    if (capture_) {  // a second run of the game in one test: the first one ends here
      spdlog::default_logger()->sinks().pop_back();
      App::shutdown();
      std::error_code ec;
      if (!dataDir_.empty() && dataDir_ != dataDir) std::filesystem::remove_all(dataDir_, ec);
    }
    startGame("", dataDir);
    Settings::set("ca_file", servers().caFile);
    Settings::set("web_timeout", "3");
    Settings::set("web_connect_timeout", "2");
    Settings::set("weather_user", "railhaul_tester_acct1");
    Settings::set("weather_password", kPassword);
    Settings::set("location_geoclue", "false");
    Settings::set("feed_url", servers().https("/feed/good.xml"));
    if (configure) configure();
    if (!capture_) capture_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    spdlog::default_logger()->sinks().push_back(capture_);
    servers().clearRequests();
    ok("pref set privacy int 1");
    ok("load " + scene);
    ok("frames 1");
  }
  // Runs frames (game time at 1/60 s a frame) until `done` or `seconds` of real time pass.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 8) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Engine::frame(1.f / 60.f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return done();
  }
  bool settle(double seconds = 8) {
    return pumpUntil([] { return Web::pending() == 0; }, seconds);
  }
  std::string log() const { return log_.str(); }
  bool running() const { return capture_ != nullptr; }
  void TearDown() override {
    if (capture_) {
      auto& sinks = spdlog::default_logger()->sinks();
      sinks.erase(std::remove(sinks.begin(), sinks.end(), capture_), sinks.end());
      EXPECT_EQ(log_.str().find(kPassword), std::string::npos) << "the password reached the log";
    }
    GameTest::TearDown();
  }

 private:
  std::ostringstream log_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> capture_;
};
