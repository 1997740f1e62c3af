#include "game/transport/game_host.h"

#include <algorithm>
#include <utility>

#include "core/log/log.h"
#include "core/net/http_client.h"
#include "core/text/text.h"

namespace velmor::game {
namespace {

using namespace std::string_view_literals;

constexpr Logger kLog("transport");
constexpr int kPinSeconds = 300;

constexpr std::string_view kThisPc = "this PC";
constexpr std::string_view kNowhere = "nowhere - a blocked address";
constexpr std::string_view kLocalNetwork = "a device on your local network";
constexpr std::string_view kIgnoring =
    "Velmor is ignoring it and connecting to the real game server.";

// Where an address that is not public leads; empty for a public one.
std::string_view private_place(std::string_view address) {
  constexpr auto kMappedV4 = "\0\0\0\0\0\0\0\0\0\0\xff\xff"sv;
  std::string bytes = platform::ip_address_bytes(address).value_or("");
  if (bytes.empty()) return {};
  if (bytes.starts_with(kMappedV4)) bytes.erase(0, kMappedV4.size());

  const size_t first_set = bytes.find_first_not_of('\0');
  if (first_set == std::string::npos) return kNowhere;
  const auto a = static_cast<u8>(bytes[0]);
  const auto b = static_cast<u8>(bytes[1]);
  if (bytes.size() == 4) {
    if (a == 127) return kThisPc;
    const bool local = a == 10 || (a == 169 && b == 254) || (a == 172 && (b & 0xf0) == 16) ||
                       (a == 192 && b == 168) || bytes == "\xff\xff\xff\xff";
    return local ? kLocalNetwork : "";
  }
  if (first_set == bytes.size() - 1 && bytes.back() == 1) return kThisPc;
  return (a & 0xfe) == 0xfc || (a == 0xfe && (b & 0xc0) == 0x80) ? kLocalNetwork : "";
}

bool overlap(const IpAddresses& a, const IpAddresses& b) {
  return std::ranges::find_first_of(a, b) != a.end();
}

}  // namespace

GameHostRecord::GameHostRecord(std::string_view base_url, Clock& clock, HostLookups lookups)
    : clock_(clock), lookups_(std::move(lookups)) {
  if (const auto url = url_parse(base_url)) {
    host_ = ascii_lower(url->host);
    port_ = url->port;
  }
}

bool GameHostRecord::game_url_matches(std::string_view url) const {
  const auto parsed = url_parse(url);
  return parsed && equals_ignoring_ascii_case(parsed->host, host_) && parsed->port == port_;
}

IpAddresses GameHostRecord::pinned_addresses(std::string_view url) {
  // A service that names its address itself has nothing to look up, and nothing to warn about.
  if (is_loopback_host(host_) || platform::ip_address_bytes(host_)) return {};
  if (!game_url_matches(url)) return {};

  const std::lock_guard lock(mutex_);
  if (clock_.monotonic() < pinned_until_) return pinned_;
  look_up();
  if (!diagnosed_) {
    const std::string warning = game_host_diagnose();
    diagnosed_ = !warning.empty();
    if (diagnosed_) kLog.warn("{}", warning);
  }
  return pinned_;
}

void GameHostRecord::game_pin_forget(std::string_view url) {
  if (!game_url_matches(url)) return;
  const std::lock_guard lock(mutex_);
  pinned_until_ = 0;
}

void GameHostRecord::look_up() {
  pinned_until_ = clock_.monotonic() + kPinSeconds;
  try {
    pinned_ = lookups_.dns(host_);
    kLog.debug("Game server {} pinned to {} (DNS, hosts file ignored; kept {}s)", host_,
               join(pinned_, ", "), kPinSeconds);
  } catch (const Error& error) {
    pinned_.clear();
    kLog.log(std::exchange(lookup_failed_before_, true) ? LogLevel::Debug : LogLevel::Info,
             fmt::format("Couldn't look up the game server ({}) directly ({}) - using Windows' "
                         "normal lookup for now.",
                         host_, error.what()));
  }
}

// The warning for the user; empty when the system's answer is sound or cannot be judged.
std::string GameHostRecord::game_host_diagnose() const {
  const auto system = attempt([&] { return lookups_.system(host_); }).value_or(IpAddresses{});
  for (const auto& address : system) {
    const auto place = private_place(address);
    if (place.empty()) continue;
    const std::string finding = fmt::format(
        "Your Windows hosts file sends the game server ({}) to {} ({}) - probably a private-server "
        "or proxy tool",
        host_, address, place);
    if (!pinned_.empty()) return fmt::format("{}. {}", finding, kIgnoring);
    return fmt::format(
        "{} - and Velmor could not look up the real address, so game requests will fail. Turn that "
        "tool off, or remove the {} line from {} as administrator.",
        finding, host_, platform::hosts_file().string());
  }
  if (system.empty() || pinned_.empty() || overlap(system, pinned_)) return {};

  // A name with many addresses may just have answered with others.
  const auto fresh = attempt([&] { return lookups_.dns(host_); }).value_or(IpAddresses{});
  if (fresh.empty() || overlap(system, fresh)) return {};
  return fmt::format(
      "Windows sends the game server ({}) to {}, not to its real address ({}) - probably a "
      "hosts-file entry, a proxy or a DNS tool. {}",
      host_, system.front(), pinned_.front(), kIgnoring);
}

}  // namespace velmor::game
