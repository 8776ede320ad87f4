// The device position. The settings `location_latitude` and `location_longitude` win when the
// user file or the environment sets them; otherwise, where the desktop runs GeoClue2, the position
// comes from there over the system bus (GIO's D-Bus client), asked on a worker thread so that no
// frame waits for it. Without the location permission the service fails, as on the phone.
#pragma once

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

struct LocationInfo {
  double latitude = 0;
  double longitude = 0;
};

class Location {
 public:
  static constexpr const char* kPermission = "android.permission.ACCESS_FINE_LOCATION";
  // Whether the user has location services on (setting `location_enabled`, default on).
  static bool isEnabledByUser();
  static void start();
  static void stop();
  static LocationServiceStatus status();
  // The last known position; meaningful while the status is Running.
  static LocationInfo lastData();
};
