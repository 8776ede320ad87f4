// Weather report screen steps.
#include "weather/WeatherManager.h"

#include <charconv>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/clock.h"
#include "platform/location.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "weather/FetchXML.h"

// Finds the device position, builds the weather request address from it and writes the fetched
// values to the screen. Start launches the CheckLocation sequence; a position leads to GetXML,
// which stores the address and notifies FetchXML, while a failure tells FetchXML to stop waiting.
// FetchXML then calls back into DisplayData and showSavedFrom once it has values. The widgets
// written through the local helpers may be null, in which case that part of the display is
// skipped.
WeatherManager* WeatherManager::instance = nullptr;

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
void write(Text* t, const std::string& s) {
  if (t) t->text = s;
}

std::time_t now() { return std::chrono::system_clock::to_time_t(Clock::now()); }

// Dates in the desktop's language; the classic one when the environment names none we have.
std::locale desktopLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}
}  // namespace

void WeatherManager::Awake() { becomeInstance(instance); }

namespace {
// "Open in browser" can be pressed only once there is an address to open; before, it shows disabled.
void offerLink(bool on) {
  if (GameObject* b = World::find("OpenLink"))
    if (auto* c = b->getComponent<Clickable>()) c->interactable = on;
}
}  // namespace

void WeatherManager::Start() {
  // Passes the flag rather than false, so an address that is already built keeps its button
  // enabled.
  offerLink(addressBuilt_);
  if (!Permissions::hasUserAuthorizedPermission(Location::kPermission))
    Permissions::requestUserPermission(Location::kPermission);
  write(date, longDate(now()));
  if (sym_image) sym_image->sprite = sym_0;
  // The name must match the one describe() registers for this coroutine.
  startSequence("CheckLocation");
}

// Polls the location service once a second while it initializes, without blocking the frame. Each
// way out informs FetchXML, if it exists: noAddress when location is off or fails, addressReady
// through GetXML when a position came. A new early exit must do the same, or the fetch would wait
// on and the saved copy would not be shown.
Task WeatherManager::CheckLocation() {
  if (!Location::isEnabledByUser()) {
    write(debugText, "Please Enable your Device Location Services");
    if (!Permissions::hasUserAuthorizedPermission(Location::kPermission))
      Permissions::requestUserPermission(Location::kPermission);
    if (FetchXML::instance) FetchXML::instance->noAddress();
    co_return;
  }
  Location::start();
  while (Location::status() == LocationServiceStatus::Initializing) co_await wait(1.f);
  if (Location::status() != LocationServiceStatus::Running) {
    write(debugText, "Unable to determine device location");
    if (FetchXML::instance) FetchXML::instance->noAddress();
    co_return;
  }
  LocationInfo p = Location::lastData();
  write(LatitudeText, "Lat : " + number(p.latitude));
  write(LongitudeText, "Lon : " + number(p.longitude));
  // From here on CheckLocationisOn keeps the help hidden, even when the fetch delay ends later.
  havePosition_ = true;
  GetXML();
}

// std::to_chars ignores the locale, so the decimal mark is a point even on a desktop that writes a
// comma; a comma would clash with the one between latitude and longitude in the address. The
// shortest form of a double fits the buffer with room to spare, so the result needs no error
// check.
std::string WeatherManager::number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// kParameters brings its own slash at both ends, so none is added around it. With base "b//", time
// 0 and position 52.5, 13.4 the result is "b/1970-01-01T00:00:00Z", then kParameters, then
// "52.5,13.4/xml".
std::string WeatherManager::requestAddress(const std::string& base, std::time_t when, double latitude,
                                           double longitude) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  std::tm utc{};
  // The stamp ends in a literal Z, which means UTC, so local time would shift the requested hour.
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return b + "/" + stamp + kParameters + number(latitude) + "," + number(longitude) + "/xml";
}

std::string WeatherManager::longDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream ss;
  // put_time takes the day and month names from the stream's locale, so it must be imbued before
  // writing. In the classic locale a date reads like "Thursday, 01 January 1970".
  ss.imbue(desktopLocale());
  ss << std::put_time(&local, "%A, %d %B %Y");
  return ss.str();
}

// The order matters: link and addressBuilt_ must be set before addressReady, because that call may
// send at once and reads link. It fetches the position itself, as it is also registered as an
// operation that can run apart from CheckLocation.
void WeatherManager::GetXML() {
  LocationInfo p = Location::lastData();
  link = requestAddress(Settings::get("weather_base_url"), now(), p.latitude, p.longitude);
  addressBuilt_ = true;
  offerLink(true);
  show(helpText, false);
  if (FetchXML::instance) FetchXML::instance->addressReady();
}

// Compares the code as text, so only the plain spellings "0" to "16" and "101" to "116" match;
// "07" or "100" gives null. "103" returns sym_3. The pointer refers to a member, so it is valid
// only as long as this component.
const std::string* WeatherManager::iconFor(const std::string& code) const {
  const std::string* day[] = {&sym_0, &sym_1, &sym_2,  &sym_3,  &sym_4,  &sym_5,  &sym_6,  &sym_7, &sym_8,
                              &sym_9, &sym_10, &sym_11, &sym_12, &sym_13, &sym_14, &sym_15, &sym_16};
  for (int i = 0; i <= 16; ++i) {
    // Night codes (101..116) show the day icon of the same weather.
    if (code == std::to_string(i) || (i > 0 && code == std::to_string(100 + i))) return day[i];
  }
  return nullptr;
}

void WeatherManager::DisplayData() {
  FetchXML* f = FetchXML::instance;
  if (!f) return;
  // The unit texts here and below repeat the units asked for in kParameters; change both together.
  write(windspeed, "wind : " + f->windspeed + " m/s");
  write(winddir, " " + f->winddir + " °");
  write(temp, f->temp + " °C");
  write(uvindex, "UV index : " + f->uvindex + " idx");
  write(temp_min, "Min : " + f->temp_min + " °C");
  write(temp_max, "Max : " + f->temp_max + " °C");
  if (f->symbol.empty()) return;
  static const char* kDescriptions[] = {"no description", "Clear Sky",     "Light Clouds",   "Partly Cloudy",
                                        "Cloudy",         "Rain",          "Rain and Snow",  "Snow",
                                        "Rain Shower",    "Snow Shower",   "Sleet Shower",   "Light Fog",
                                        "Dense Fog",      "Freezing Rain", "Thunderstorms",  "Drizzle",
                                        "Sandstorm"};
  const std::string* icon = iconFor(f->symbol);
  // An unknown code leaves the previous icon and description in place, though the numbers above
  // are already updated.
  if (!icon) return;
  // stoi cannot throw here, since iconFor has accepted only plain numbers. Codes 0 to 16 stay as
  // they are and night codes lose their hundred: 114 gives 14, "Thunderstorms".
  int index = std::stoi(f->symbol) % 100;
  if (sym_image) sym_image->sprite = *icon;
  write(Sys_Description, kDescriptions[index]);
}

void WeatherManager::CheckLocationisOn() {
  // The help shows while no position is known. The screen waits for the location sequence,
  // which builds the address and lets the fetch go as soon as a position comes.
  show(helpText, !havePosition_);
}

// FetchXML passes 0 after a fresh reply, which removes a notice left from a saved copy. Any other
// time is shown in local time, unlike the UTC stamp in the address.
void WeatherManager::showSavedFrom(std::time_t when) {
  if (!savedText) return;
  if (when == 0) {
    savedText->text.clear();
    return;
  }
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream ss;
  ss.imbue(desktopLocale());
  ss << "Saved values from " << std::put_time(&local, "%d %B %Y, %H:%M") << " (no new report)";
  savedText->text = ss.str();
}

void WeatherManager::OpenLink() {
  // Tests the flag and not whether link is empty, because link can hold the scene's default before
  // GetXML runs.
  if (addressBuilt_) SystemServices::openUrl(link);
}

void WeatherManager::BackPressed() { World::loadScene("StartScene"); }
void WeatherManager::PlayGame() { World::loadScene("Menu"); }

void WeatherManager::describe(Describe<WeatherManager>& d) {
  d.field("link", &WeatherManager::link)
      .field("date", &WeatherManager::date)
      .field("debugText", &WeatherManager::debugText)
      .field("LatitudeText", &WeatherManager::LatitudeText)
      .field("LongitudeText", &WeatherManager::LongitudeText)
      .field("windspeed", &WeatherManager::windspeed)
      .field("winddir", &WeatherManager::winddir)
      .field("temp", &WeatherManager::temp)
      .field("uvindex", &WeatherManager::uvindex)
      .field("temp_min", &WeatherManager::temp_min)
      .field("symbol", &WeatherManager::symbol)
      .field("temp_max", &WeatherManager::temp_max)
      .field("helpText", &WeatherManager::helpText)
      .field("sym_image", &WeatherManager::sym_image)
      .field("Sys_Description", &WeatherManager::Sys_Description)
      .field("sym_0", &WeatherManager::sym_0)
      .field("sym_1", &WeatherManager::sym_1)
      .field("sym_2", &WeatherManager::sym_2)
      .field("sym_3", &WeatherManager::sym_3)
      .field("sym_4", &WeatherManager::sym_4)
      .field("sym_5", &WeatherManager::sym_5)
      .field("sym_6", &WeatherManager::sym_6)
      .field("sym_7", &WeatherManager::sym_7)
      .field("sym_8", &WeatherManager::sym_8)
      .field("sym_9", &WeatherManager::sym_9)
      .field("sym_10", &WeatherManager::sym_10)
      .field("sym_11", &WeatherManager::sym_11)
      .field("sym_12", &WeatherManager::sym_12)
      .field("sym_13", &WeatherManager::sym_13)
      .field("sym_14", &WeatherManager::sym_14)
      .field("sym_15", &WeatherManager::sym_15)
      .field("sym_16", &WeatherManager::sym_16)
      .field("sym_101", &WeatherManager::sym_101)
      .field("sym_102", &WeatherManager::sym_102)
      .field("sym_103", &WeatherManager::sym_103)
      .field("sym_104", &WeatherManager::sym_104)
      .field("sym_105", &WeatherManager::sym_105)
      .field("sym_106", &WeatherManager::sym_106)
      .field("sym_107", &WeatherManager::sym_107)
      .field("sym_108", &WeatherManager::sym_108)
      .field("sym_109", &WeatherManager::sym_109)
      .field("sym_110", &WeatherManager::sym_110)
      .field("sym_111", &WeatherManager::sym_111)
      .field("sym_112", &WeatherManager::sym_112)
      .field("sym_113", &WeatherManager::sym_113)
      .field("sym_114", &WeatherManager::sym_114)
      .field("sym_115", &WeatherManager::sym_115)
      .field("sym_116", &WeatherManager::sym_116)
      .field("savedText", &WeatherManager::savedText)
      .op("GetXML", &WeatherManager::GetXML)
      .op("DisplayData", &WeatherManager::DisplayData)
      .op("CheckLocationisOn", &WeatherManager::CheckLocationisOn)
      .op("OpenLink", &WeatherManager::OpenLink)
      .op("BackPressed", &WeatherManager::BackPressed)
      .op("PlayGame", &WeatherManager::PlayGame)
      .sequence("CheckLocation", &WeatherManager::CheckLocation);
}
