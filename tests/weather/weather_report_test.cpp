// The weather report against local servers: the request address and its authentication, the
// display of a reply, the replies that cannot be used, the saved copy, and the screen's waiting
// for a position.
#include <filesystem>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/offline.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "support/web_fixture.h"
#include "weather/FetchXML.h"
#include "weather/WeatherManager.h"

namespace {
// 5 January 2026, 10:00:00 UTC.
constexpr std::time_t kFifthOfJanuary = 1767607200;

// Runs the whole game with its clock fixed at one instant, so the time in the request address is
// predictable. Tests drive the game with text commands, then read the result from the scene's
// objects by name or from what the local servers recorded.
class WeatherTest : public WebGameTest {
 protected:
  void SetUp() override { Clock::set(std::chrono::system_clock::from_time_t(kFifthOfJanuary)); }
  // The clock is set through static calls and is not owned by the fixture, so it is put back here;
  // otherwise the fixed time would outlive the test.
  void TearDown() override {
    Clock::reset();
    WebGameTest::TearDown();
  }
  // Opens the screen at 47.5, 8.5 with the service at `base` and waits for the reply; the game
  // starts (in `dataDir` when given) unless it runs already.
  void openWith(const std::string& base, const std::string& dataDir = "") {
    // The settings are kept in a callable because the two branches below apply them at different
    // points: start() takes it as an argument, while a running game gets it called directly before
    // the scene loads.
    auto at = [&] {
      Settings::set("weather_base_url", base);
      Settings::set("location_latitude", "47.5");
      Settings::set("location_longitude", "8.5");
    };
    // Passing a data directory forces a new start even while the game runs, which is how a test
    // plays a second run over files left by the first. Without one, a running game only reloads
    // the scene, and the recorded requests are cleared so that they belong to this load alone.
    if (!dataDir.empty() || !running()) {
      start("weatherReport", at, dataDir);
    } else {
      at();
      servers().clearRequests();
      ok("load weatherReport");
      ok("frames 1");
    }
    ok("seconds 2.1");
    settle();
  }
  // A missing object or Text yields a marker holding the name, so a comparison fails readably
  // instead of crashing. Inactive objects are found too, so hidden labels can be checked.
  std::string text(const std::string& name) {
    GameObject* o = World::findIncludingInactive(name);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "<missing " + name + ">";
  }
  // Unlike text(), this and active() need the named object to exist.
  std::string icon() { return World::findIncludingInactive("sym_image")->getComponent<Image>()->sprite; }
  bool active(const std::string& name) { return World::findIncludingInactive(name)->activeSelf(); }
};

TEST_F(WeatherTest, RequestCarriesTheValidityTimePositionAndCredentials) {
  openWith(servers().https("/reply/3/1.0/"));  // a trailing "/" is not doubled
  auto seen = servers().requests();
  // Stops the test here unless exactly one request arrived, since seen[0] is read next.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first,
            "/reply/3/1.0/2026-01-05T10:00:00Z/wind_speed_10m:ms,wind_dir_10m:d,t_2m:C,uv:idx,t_min_2m_24h:C,"
            "weather_symbol_1h:idx,t_max_2m_24h:C/47.5,8.5/xml");
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(seen[0].second.rfind("Basic ", 0), 0u);
  // The credentials belong in the header checked above. The link is what the OpenLink button hands
  // to the system, so it must not contain them.
  const std::string link = WeatherManager::instance->link;
  EXPECT_EQ(link.find("railhaul_tester_acct1"), std::string::npos);
  EXPECT_EQ(link.find(kPassword), std::string::npos);
  EXPECT_EQ(text("LatitudeText"), "Lat : 47.5");
  EXPECT_EQ(text("LongitudeText"), "Lon : 8.5");
  // Only the year and the day are looked for, which leaves the order and separators of the date
  // free.
  EXPECT_NE(text("date").find("2026"), std::string::npos);
  EXPECT_NE(text("date").find("05"), std::string::npos);
}

TEST_F(WeatherTest, BaseWithoutSlashIsJoinedWithOne) {
  // The whole number 151 must appear without decimals, next to -33.25 with its own.
  EXPECT_EQ(WeatherManager::requestAddress("https://h.example", kFifthOfJanuary, -33.25, 151),
            std::string("https://h.example/2026-01-05T10:00:00Z") + WeatherManager::kParameters + "-33.25,151/xml");
}

// The first two fields go into the reply path, as in /reply/103/-3.5; the last two are what the
// screen must then show.
struct SymbolCase {
  const char* symbol;
  const char* temp;
  const char* description;
  const char* icon;
};

// The first case starts the game and the others reload the scene in it. Symbol 17 therefore also
// shows that a reload restores the defaults: its description is empty, not the "no description"
// left by symbol 0. Temperatures are compared as text, so 1.0 must not become 1.
TEST_F(WeatherTest, ReplyValuesAreShownAsGivenWithTheirUnitsIconAndDescription) {
  const SymbolCase cases[] = {
      {"103", "-3.5", "Partly Cloudy", "weather_3"},
      {"0", "12", "no description", "weather_0"},
      {"17", "1.0", "", "weather_0"},  // unknown: icon and description stay as they were
      {"14", "20.25", "Thunderstorms", "weather_14"},
  };
  for (const auto& c : cases) {
    openWith(servers().https(std::string("/reply/") + c.symbol + "/" + c.temp));
    EXPECT_EQ(text("temp"), std::string(c.temp) + " °C") << c.symbol;
    EXPECT_EQ(text("windspeed"), "wind : 3.2 m/s");
    EXPECT_EQ(text("winddir"), " 270 °");
    EXPECT_EQ(text("uvindex"), "UV index : 4 idx");
    EXPECT_EQ(text("temp_min"), "Min : -5.1 °C");
    EXPECT_EQ(text("temp_max"), "Max : 7.8 °C");
    EXPECT_EQ(text("Sys_Description"), c.description) << c.symbol;
    EXPECT_EQ(icon(), c.icon) << c.symbol;
    EXPECT_EQ(text("savedText"), "");
  }
}

// All bases run in one game, and none gives a usable reply that could be saved and stand in for a
// later failure.
TEST_F(WeatherTest, UnusableRepliesLeaveTheDefaultsAndAreLogged) {
  const char* bases[] = {"/few", "/notxml", "/status/404", "/status/500", "/stall", "/huge", "/tohttp"};
  for (const char* b : bases) {
    openWith(servers().https(b));
    EXPECT_EQ(text("temp"), "-- °C") << b;
    EXPECT_EQ(text("windspeed"), "wind : -- m/s") << b;
    EXPECT_EQ(icon(), "weather_0") << b;
    EXPECT_FALSE(active("Loading")) << b;
  }
  // The log is read once after the loop, so these lines show that each message was written, not
  // which base caused it. The 7 matches the number of parameters in the request.
  EXPECT_NE(log().find("Error While Sending"), std::string::npos);
  EXPECT_NE(log().find("not 7"), std::string::npos);
}

TEST_F(WeatherTest, FailedRequestShowsTheLastGoodReplyAndSaysWhenItWasSaved) {
  openWith(servers().https("/reply/7/-1.5"));
  // Without a good first reply there would be no saved copy for the later runs to test.
  ASSERT_EQ(text("temp"), "-1.5 °C");
  const std::string data = dataDir_;
  dataDir_.clear();  // kept for the next run
  // The next run cannot reach the service: the saved reply stands in, marked as old.
  openWith("https://127.0.0.1:1", data);
  EXPECT_EQ(text("temp"), "-1.5 °C");
  EXPECT_EQ(text("Sys_Description"), "Snow");
  EXPECT_EQ(text("savedText").rfind("Saved values from ", 0), 0u) << text("savedText");

  // A damaged copy is not used.
  const std::string file = data + "/offline/" + FetchXML::kSavedCopy;
  // Cutting off the last 5 bytes damages the copy; the 500 reply then leaves it as the only
  // possible source of values, so defaults on the screen prove it was rejected.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 5);
  openWith(servers().https("/status/500"), data);
  dataDir_ = data;
  EXPECT_EQ(text("temp"), "-- °C");
  EXPECT_EQ(text("savedText"), "");
}

TEST_F(WeatherTest, WithoutAPositionNothingIsSentAndTheHelpShowsWithoutReloading) {
  // Calls start() directly because openWith() always sets a position.
  start("weatherReport", [&] { Settings::set("weather_base_url", servers().https("/reply/3/1.0")); });
  ok("seconds 4");
  settle(1);
  EXPECT_TRUE(servers().requests().empty()) << "no request to the scene's default address";
  EXPECT_EQ(text("debugText"), "Unable to determine device location");
  EXPECT_TRUE(active("helpText"));
  EXPECT_FALSE(active("Loading"));
  EXPECT_EQ(World::activeSceneName(), "weatherReport");
  EXPECT_EQ(WeatherManager::instance->link, "");
  // Uses cmd() to read the answer, since this command is expected to fail.
  EXPECT_EQ(cmd("press OpenLink").rfind("error no active, interactable button", 0), 0u)
      << "nothing to open: the button shows disabled";
}

// Both runs have a position set, so only the switch or the permission can hold the request back.
// The second expects a different message, so location_enabled=false must not carry over from the
// first.
TEST_F(WeatherTest, LocationServicesOffAndPermissionDenied) {
  start("weatherReport", [&] {
    Settings::set("location_enabled", "false");
    Settings::set("location_latitude", "47.5");
    Settings::set("location_longitude", "8.5");
  });
  ok("seconds 2.5");
  EXPECT_EQ(text("debugText"), "Please Enable your Device Location Services");
  EXPECT_TRUE(servers().requests().empty());

  start("weatherReport", [&] {
    Settings::set("permission.android.permission.ACCESS_FINE_LOCATION", "denied");
    Settings::set("location_latitude", "47.5");
    Settings::set("location_longitude", "8.5");
  });
  ok("seconds 2.5");
  EXPECT_EQ(text("debugText"), "Unable to determine device location");
  EXPECT_GE(Permissions::requestCount("android.permission.ACCESS_FINE_LOCATION"), 1);
  EXPECT_TRUE(servers().requests().empty());
}

TEST_F(WeatherTest, ButtonsLeaveTheScreenAndOpenTheAddress) {
  openWith(servers().https("/reply/1/5"));
  std::string opened;
  // The replacement opener records the address instead of opening it. It captures a local by
  // reference, so it is removed right after the press.
  SystemServices::setOpener([&](const std::string& u) {
    opened = u;
    return true;
  });
  ok("press OpenLink");
  SystemServices::setOpener(nullptr);
  EXPECT_EQ(opened, WeatherManager::instance->link);
  ok("press PlayGame");
  ok("frames 2");
  EXPECT_EQ(World::activeSceneName(), "Menu");
  // PlayGame has left the screen, so it is loaded again to try the other way out: the button leads
  // to Menu, Escape to StartScene.
  ok("load weatherReport");
  ok("frames 2");
  ok("key Escape down");
  ok("key Escape up");
  ok("frames 2");
  EXPECT_EQ(World::activeSceneName(), "StartScene");
}
}  // namespace
