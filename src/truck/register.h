// The truck mode's components by their scene names.
#pragma once
void registerTruckComponents();
