// Test and benchmark runs keep to this machine: every web address among the game's setting
// defaults is pointed at a closed port on 127.0.0.1 through the environment, the settings layer
// that wins over the files and that the game processes a test starts inherit. A test that
// needs a server sets its own address on top (a local server's).
#pragma once
#include <string>
#include <vector>

// Sets RAILHAUL_<KEY> for every default in `defaultsFile` that is an http or https address, and
// the browser command to one that opens nothing. Returns the keys it pointed at this machine.
std::vector<std::string> keepWebAddressesLocal(const std::string& defaultsFile);
