// Whether the network can be reached: some interface other than loopback is up. The setting
// `network_reachable` ("yes" or "no") overrides the answer (tests, offline play).
#pragma once

class Network {
 public:
  static bool reachable();
};
