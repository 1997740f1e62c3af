// velmor-practice: the practice game, which stands in for the game's servers, its installation and
// Steam. docs/practice.md tells how to use it.
#include <fmt/core.h>

#include "core/files/files.h"
#include "core/text/numbers.h"
#include "platform/console.h"
#include "practice/master/master_database.h"
#include "practice/outside/image_site.h"
#include "practice/outside/outside_sites.h"
#include "practice/release/feed_listener.h"
#include "practice/server/control.h"
#include "practice/server/listener.h"
#include "practice/steam/steam_stand_in.h"
#include "practice/tables/engine_tables.h"
#include "practice/tables/shipped_tables.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kUsage =
    "usage: velmor-practice --home DIR [--port N] [--seed N] [--world-seed N] [--rate N] "
    "[--clock-anchor 'REAL GAME']\n"
    "       velmor-practice --write-tables DIR";
constexpr i64 kHighestPort = 65535;

struct Options {
  Path home;
  Path tables;
  int port = 0;
  u64 seed = 1;
  // Of the master data, the seed's unless given, so that a fit, a training and a bench that play
  // with seeds of their own stay in one world.
  std::optional<u64> world_seed;
  double rate = 1;
  // Where the sped-up time stands, so that it goes on across restarts; by default from now.
  std::optional<ClockAnchor> anchor;
};

Options read_options(std::span<char* const> words) {
  const auto expect = [](bool holds) {
    if (!holds) throw value_error(std::string(kUsage));
  };
  expect(words.size() % 2 == 0);
  Options options;
  for (size_t index = 0; index < words.size(); index += 2) {
    const std::string_view name = words[index];
    const std::string_view value = words[index + 1];
    const i64 number = parse_plain_int(value).value_or(-1);
    if (name == "--home") {
      options.home = absolute_path(value);
    } else if (name == "--write-tables") {
      options.tables = value;
    } else if (name == "--port") {
      expect(number >= 0 && number <= kHighestPort);
      options.port = static_cast<int>(number);
    } else if (name == "--clock-anchor") {
      options.anchor = clock_anchor_parse(value);
      expect(options.anchor.has_value());
    } else if (name == "--seed") {
      expect(number >= 0);
      options.seed = static_cast<u64>(number);
    } else if (name == "--world-seed") {
      expect(number >= 0);
      options.world_seed = static_cast<u64>(number);
    } else {
      options.rate = try_parse_float(value).value_or(0);
      expect(name == "--rate" && options.rate > 0);
    }
  }
  expect(options.home.empty() != options.tables.empty());
  return options;
}

// Another seed is another game, with accounts of its own; so is another world.
std::string saved_folder_name(const Options& options) {
  if (!options.world_seed || *options.world_seed == options.seed) {
    return fmt::format("seed-{}", options.seed);
  }
  return fmt::format("seed-{}-world-{}", options.seed, *options.world_seed);
}

void announce(std::string_view line) {
  platform::console_write(platform::ConsoleStream::Out, fmt::format("{}\n", line));
}

// The engine data (assets/engine) stands beside the data tables (assets/data).
Path engine_folder_beside(const Path& tables) {
  Path folder = tables.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.parent_path() / "engine";
}

void write_tables(const Options& options) {
  const World world = make_world(options.world_seed.value_or(options.seed));
  for (const auto& [name, content] : shipped_tables(world)) {
    write_file_atomic(options.tables / name, content);
  }
  const Path engine = engine_folder_beside(options.tables);
  for (const auto& [name, content] : engine_tables(world)) {
    write_file_atomic(engine / name, content);
  }
}

// Where Velmor finds the release feed, and the keys it trusts the feed's releases by.
struct FeedFacts {
  std::string host;  // "127.0.0.1:<port>"
  std::string release_key;
  std::string signer_thumbprint;
  Path ca_file;
};

// The shipped service.json, pointed at this server.
Path write_service_file(const Path& home, std::string_view origin, const FeedFacts& feed) {
  DynValue service = shipped_service_document();
  service.set("base_url", fmt::format("{}{}", origin, url_parse(service["base_url"].text())->path));
  service.set("image_base_url", fmt::format("{}{}/", origin, kImageSitePath));
  DynValue outside = service["outside"];
  outside.set("qorv", fmt::format("{}{}", origin, kQorvSitePath));
  outside.set("plovana", fmt::format("{}{}", origin, kPlovanaSitePath));
  // So that a webhook on localhost takes the chat form, and one on 127.0.0.1 the JSON form.
  outside.set("chat_hosts", DynArray{"localhost"});
  outside.set("release_api_host", feed.host);
  outside.set("release_feed_host", feed.host);
  outside.set("release_repository", std::string(kPracticeRepository));
  outside.set("release_key", feed.release_key);
  outside.set("signer_thumbprint", feed.signer_thumbprint);
  outside.set("ca_file", feed.ca_file.string());
  service.set("outside", std::move(outside));
  write_json_file(home / "service.json", service, {.indent = 2});
  return home / "service.json";
}

void serve(const Options& options) {
  platform::ShutdownEvent shutdown;
  const SystemClock clock(options.rate, options.anchor);
  Service service(options.seed, clock, options.home / saved_folder_name(options),
                  options.world_seed);
  // Where Steam would be if this were the user's home folder.
  const Path steam = options.home / ".steam" / "steam";
  const Path node_modules = options.home / "node_modules";
  const Path database = [&] {
    const auto backstage = service.backstage();
    return install_game(backstage->game.world(), steam, backstage->config.app_ver);
  }();
  install_steam_stand_in(node_modules);

  const Listener listener(service, options.port, options.rate);
  const std::string origin = fmt::format("http://127.0.0.1:{}", listener.port());
  const FeedIdentity identity = feed_identity_make(fmt::format("practice-{}", options.seed));
  const FeedListener feed_listener(
      identity, [&](const HttpCall& call) { return service.release_exchange(call); });
  const Path ca_file = options.home / "release-feed" / "ca.pem";
  write_file_atomic(ca_file, identity.certificate_pem);
  const FeedFacts feed = [&] {
    const auto backstage = service.backstage();
    return FeedFacts{.host = fmt::format("127.0.0.1:{}", feed_listener.port()),
                     .release_key = release_key_hex(backstage->releases.keys()),
                     .signer_thumbprint = build_thumbprint(backstage->releases.keys()),
                     .ca_file = ca_file};
  }();
  announce("address " + origin);
  announce(fmt::format("control {}{}", origin, kControlPath));
  announce("steam_folder " + steam.string());
  announce("master_mdb " + database.string());
  announce("service_json " + write_service_file(options.home, origin, feed).string());
  announce(fmt::format("release_feed https://{}", feed.host));
  announce("node_modules " + node_modules.string());
  announce(fmt::format("chat_hooks http://localhost:{}{}", listener.port(), kChatHooksPath));
  announce(fmt::format("json_hooks {}{}", origin, kJsonHooksPath));
  announce(fmt::format("qorv_key {}", kPracticeQorvKey));
  announce(fmt::format("plovana_key {}", kPracticePlovanaKey));
  announce(fmt::format("username {}", kSteamUsers[0].name));
  announce(fmt::format("password {}", kSteamPassword));
  announce("ready");
  shutdown.wait();
}

}  // namespace
}  // namespace velmor::practice

int main(int argc, char** argv) {
  using namespace velmor;
  try {
    const auto options = practice::read_options({argv + 1, argv + argc});
    options.tables.empty() ? practice::serve(options) : practice::write_tables(options);
    return 0;
  } catch (const Error& error) {
    platform::console_write(platform::ConsoleStream::Err, error.message() + '\n');
    return 1;
  }
}
