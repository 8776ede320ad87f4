// Every module of the game: its components and its engine systems.
#pragma once
struct AppOptions;

void registerAllComponents();
// Adds the systems of the loop (window, rendering, audio, physics, adverts, ...).
void installSystems(const AppOptions& options);
