// Finding the game server's real address, whatever the hosts file or a DNS tool says.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/time/clock.h"
#include "platform/dns.h"
#include "platform/system.h"

namespace velmor::game {

using IpAddresses = std::vector<std::string>;

// Both throw Error when they find nothing.
struct HostLookups {
  std::function<IpAddresses(std::string_view)> system = platform::resolve_host;
  std::function<IpAddresses(std::string_view)> dns = platform::dns_query;
};

// One for the run, shared by all engines.
class GameHostRecord {
 public:
  GameHostRecord(std::string_view base_url, Clock& clock, HostLookups lookups = {});

  const std::string& host() const { return host_; }
  int port() const { return port_; }

  // The addresses that a request to `url` must go to; none leaves it to the system. The first time
  // that the system would send the game elsewhere, the user is told so.
  IpAddresses pinned_addresses(std::string_view url);
  // Has the server looked up again.
  void game_pin_forget(std::string_view url);

 private:
  bool game_url_matches(std::string_view url) const;
  void look_up();
  std::string game_host_diagnose() const;

  std::string host_;
  int port_ = 0;
  Clock& clock_;
  HostLookups lookups_;

  std::mutex mutex_;
  IpAddresses pinned_;
  double pinned_until_ = 0;
  bool lookup_failed_before_ = false;
  bool diagnosed_ = false;
};

}  // namespace velmor::game
