// Registers the foundation's components.
#pragma once
void registerCoreComponents();
