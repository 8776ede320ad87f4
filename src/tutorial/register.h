// Registers the guided first drive's components.
#pragma once
void registerTutorialComponents();
