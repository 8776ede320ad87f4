// The weather report's components by their scene names.
#include "weather/register.h"

#include "platform/registry.h"
#include "weather/FetchXML.h"
#include "weather/WeatherManager.h"

void registerWeatherComponents() {
  auto& r = ComponentRegistry::get();
  r.add<WeatherManager>("WeatherManager");
  r.add<FetchXML>("FetchXML");
}
