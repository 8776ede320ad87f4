// The game's sound clips, synthesised at start-up from a few oscillators and envelopes.
#pragma once
#include <map>
#include <string>

#include "platform/audio.h"

std::map<std::string, AudioClip> synthesiseClips(int sampleRate);
