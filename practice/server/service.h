// The practice game as a web service: it takes an HTTP request in the sealed protocol and answers
// it, faults included. Tests call it directly; `Listener` puts it on a port. Thread-safe.
#pragma once

#include <optional>

#include "core/net/http_client.h"
#include "core/sync/guarded.h"
#include "practice/outside/webhook_receivers.h"
#include "practice/release/release_feed.h"
#include "practice/server/faults.h"
#include "practice/server/gate.h"
#include "practice/state/saved_game.h"

namespace velmor::practice {

// The content of the service.json that ships with Velmor.
DynValue shipped_service_document();

struct Delivery {
  std::optional<HttpAnswer> answer;  // nothing: the connection closes without one
  double delay_seconds = 0;
};

// All that the service works with.
struct Backstage {
  Backstage(u64 seed, const Clock& clock, std::optional<u64> world_seed = std::nullopt);
  Backstage(const Backstage&) = delete;
  Backstage& operator=(const Backstage&) = delete;

  game::ServiceConfig config;  // set `app_ver` or `res_ver` to stage a game update
  Game game;
  Gate gate;
  Faults faults;
  WebhookSite webhooks;
  ReleaseFeed releases;
};

class Service {
 public:
  // With a folder, the game goes on from what was saved there, and keeps saving.
  Service(u64 seed, const Clock& clock, const std::optional<Path>& save_folder = std::nullopt,
          std::optional<u64> world_seed = std::nullopt);

  // Only the path of the call's address is looked at. Paths below /control/ are those of
  // "practice/server/control.h".
  Delivery exchange(const HttpCall& call);
  // A call on the release feed's own port.
  FeedAnswer release_exchange(const HttpCall& call);

  // Holds the service's lock while it lives: `service.backstage()->faults.add(...)`.
  Guarded<Backstage>::Access<Backstage> backstage() { return {mutex_, backstage_}; }

 private:
  Delivery play(const Request& request);
  Reply apply(const Request& request);
  void save(Change change, i64 viewer_id);

  std::mutex mutex_;
  Backstage backstage_;
  std::string base_path_;
  std::optional<SavedGame> saved_;
};

}  // namespace velmor::practice
