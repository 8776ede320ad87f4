// The weather report's components.
#pragma once

void registerWeatherComponents();
