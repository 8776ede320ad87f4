// The driving mode's components.
#pragma once
void registerDrivingComponents();
