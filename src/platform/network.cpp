// Network reachability from the interfaces that are up.
#include "platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/settings.h"

// A forced "yes" or "no" answers first; otherwise the interfaces are walked until one is up,
// running and not loopback, and a failed listing counts as unreachable.
bool Network::reachable() {
  std::string forced = Settings::get("network_reachable");
  if (forced == "yes") return true;
  if (forced == "no") return false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next)
    up = i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
}
