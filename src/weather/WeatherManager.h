// The weather report screen: today's date, the position from the location service, the request
// address for the weather service, and the display of the seven values with icon and description.
#pragma once
#include <ctime>
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class WeatherManager : public Behaviour {
 public:
  static WeatherManager* instance;
  static constexpr const char* kParameters =
      "/wind_speed_10m:ms,wind_dir_10m:d,t_2m:C,uv:idx,t_min_2m_24h:C,weather_symbol_1h:idx,t_max_2m_24h:C/";

  std::string link;
  Text* date = nullptr;
  Text* debugText = nullptr;
  Text* LatitudeText = nullptr;
  Text* LongitudeText = nullptr;
  Text* windspeed = nullptr;
  Text* winddir = nullptr;
  Text* temp = nullptr;
  Text* uvindex = nullptr;
  Text* temp_min = nullptr;
  Text* symbol = nullptr;
  Text* temp_max = nullptr;
  GameObject* helpText = nullptr;
  Image* sym_image = nullptr;
  Text* Sys_Description = nullptr;
  std::string sym_0, sym_1, sym_2, sym_3, sym_4, sym_5, sym_6, sym_7, sym_8, sym_9, sym_10, sym_11, sym_12,
      sym_13, sym_14, sym_15, sym_16;
  std::string sym_101, sym_102, sym_103, sym_104, sym_105, sym_106, sym_107, sym_108, sym_109, sym_110, sym_111,
      sym_112, sym_113, sym_114, sym_115, sym_116;
  // Says when the values shown are a saved copy, and from when.
  Text* savedText = nullptr;

  void Awake() override;
  void Start() override;
  Task CheckLocation();
  void GetXML();
  void DisplayData();
  void CheckLocationisOn();
  void OpenLink();
  void BackPressed();
  void PlayGame();

  // Whether `link` holds an address that GetXML built from a known position.
  bool hasAddress() const { return addressBuilt_; }
  void showSavedFrom(std::time_t when);  // 0 hides the notice

  // The request address for a time (UTC) and a position; the base joined with exactly one "/".
  static std::string requestAddress(const std::string& base, std::time_t when, double latitude, double longitude);
  // A number as the screen writes it: the shortest text that reads back the same, with a point.
  static std::string number(double v);
  static std::string longDate(std::time_t when);
  static void describe(Describe<WeatherManager>& d);

 private:
  const std::string* iconFor(const std::string& code) const;
  bool addressBuilt_ = false;
  bool havePosition_ = false;
};
