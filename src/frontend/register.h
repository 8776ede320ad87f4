// Registers the front end's components and starts its services.
#pragma once
void registerFrontendComponents();
// The house adverts drawn over every screen (windowed runs, or when a test asks for them).
void installFrontend(bool windowed);
