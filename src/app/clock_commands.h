// `clock`, `clock set TIME`, `clock advance HOURS`: the calendar clock from the console.
#pragma once

void addClockCommands();
