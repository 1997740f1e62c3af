#include "game/transport/curl_engine.h"
#include "platform/shared_library.h"
#include "support/support.h"

namespace velmor::game {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::function<IpAddresses(std::string_view)> answering(IpAddresses addresses) {
  return
      [=](std::string_view) { return addresses.empty() ? throw runtime_error("none") : addresses; };
}

TEST(GameHost, IsPinnedToItsRealAddressAndARedirectIsExplainedOnce) {
  const struct {
    IpAddresses system;
    IpAddresses dns;
    std::string warning;
  } cases[] = {
      {{"127.0.0.1"},
       {"203.0.113.5"},
       "(this PC) - probably a private-server or proxy tool. Velmor"},
      {{"::ffff:0.0.0.0"}, {"203.0.113.5"}, "(nowhere - a blocked address)"},
      {{"fe80::1"},
       {},
       "(a device on your local network) - probably a private-server or proxy tool -"},
      {{"172.32.0.1"}, {"203.0.113.5"}, "to 172.32.0.1, not to its real address (203.0.113.5)"},
      {{"203.0.113.5"}, {"203.0.113.5"}, ""},
  };
  for (const auto& [system, dns, warning] : cases) {
    CapturedLog log;
    ManualClock clock;
    GameHostRecord host("https://Game.example/", clock, {answering(system), answering(dns)});
    EXPECT_EQ(host.pinned_addresses("https://game.example/a"), dns);
    host.game_pin_forget("https://game.example/a");
    EXPECT_EQ(host.pinned_addresses("https://game.example/a"), dns);
    EXPECT_EQ(host.pinned_addresses("https://game.example:8443/a"), IpAddresses{});
    EXPECT_THAT(log.text(), HasSubstr(warning));
    EXPECT_EQ(split(log.text(), "[WARNING]").size(), warning.empty() ? 1u : 2u);
  }
}

TEST(CurlEngine, PrefersTheNewestLibraryOfItsFolderAndElseUsesTheSystems) {
  CapturedLog log;
  TempFolder folder;
  ManualClock clock;
  GameHostRecord host("http://127.0.0.1:1/", clock);
  try {
    http_engine_pick(folder.path(), host)->send({.url = "http://127.0.0.1:1/"});
    ADD_FAILURE() << "nothing listens there";
  } catch (const EngineError& error) {
    EXPECT_TRUE(error.nothing_sent());
  }

  const std::string suffix(platform::shared_library_suffix());
  const Path newest = folder.write("LibCurl-a" + suffix, "no library");
  const Path older = folder.write("libcurl-b" + suffix, "no library");
  std::filesystem::last_write_time(older, last_write_time(newest) - std::chrono::hours(1));
  EXPECT_EQ(curl_library_find(folder.path()), newest);
  EXPECT_THAT(error_of([&] { http_engine_pick(folder.path(), host); }),
              StartsWith("RuntimeError: http engine: "));
}

}  // namespace
}  // namespace velmor::game
