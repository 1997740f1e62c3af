// The game as a reward claim sees it, and what the claim is handed by its caller.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/activity/activity_log.h"
#include "core/value/dyn_value.h"
#include "game/api/game_api.h"
#include "services/notifications/notifier.h"

namespace velmor::activities {

class ClaimApi {
 public:
  virtual ~ClaimApi() = default;

  // Each answers the whole reply, or throws GameApiError.
  virtual DynValue gift_list() = 0;
  virtual DynValue gift_receive(i64 count) = 0;
  virtual DynValue mission_list() = 0;
  virtual DynValue mission_receive(const std::vector<i64>& mission_ids) = 0;
  virtual DynValue named_request(game::Endpoint endpoint, DynValue body) = 0;
  // These send nothing.
  virtual std::optional<DynValue> cached_coin_info() = 0;
  virtual void home_data_absorb(const DynValue& data) = 0;
};

// Over any view of the game: every reply already refreshes the client's cached resources.
class GameClaimApi final : public ClaimApi {
 public:
  explicit GameClaimApi(game::GameApi& api) : api_(api) {}

  DynValue gift_list() override;
  DynValue gift_receive(i64 count) override;
  DynValue mission_list() override;
  DynValue mission_receive(const std::vector<i64>& mission_ids) override;
  DynValue named_request(game::Endpoint endpoint, DynValue body) override;
  std::optional<DynValue> cached_coin_info() override;
  void home_data_absorb(const DynValue&) override {}

 private:
  game::GameApi& api_;
};

// Where a claim records what it did. Each may be left empty.
struct AccountSink {
  std::function<std::string(i64 viewer_id)> account_slug_for_viewer;
  std::function<bool(const std::string& slug)> account_slug_ok;
  std::function<DynValue(const std::string& slug)> state_read;
  // The account's social settings; whether it claims rewards on its own ("run_claim").
  std::function<DynValue(const std::string& slug)> social_overlay_read;
  std::function<void(const std::string& slug, const std::function<void(DynValue&)>& change)>
      state_update;
  std::function<void(const std::string& slug, const accounts::ActivityEvent& event)> event_append;
};

struct ClaimHooks {
  std::string day;  // The game day of now; empty when it cannot be told.
  AccountSink sink;
  std::shared_ptr<services::Notifier> notifier;
  std::map<i64, std::string> item_names;
  double now = 0;
};

struct ClaimRequest {
  std::string source;  // "dailies", "between careers", "schedule", "visit", "claim_all", "manual"
  std::optional<std::string> slug;
  i64 viewer_id = 0;
  bool notify = true;
  bool refresh_home = false;
};

// The claim's result object, and its notes as they arise.
struct ClaimWork {
  DynObject result;
  std::vector<std::string> errors;
  std::vector<std::string> log;
};

}  // namespace velmor::activities
