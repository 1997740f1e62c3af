// What one account visit's queued social actions run inside: the account's game, its home reply,
// the card catalogue, the pauses between requests and the results that the actions record. One
// thread owns a context; nothing in it is shared.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "accounts/state/account_state_file.h"
#include "core/random/chacha_random.h"
#include "core/time/clock.h"
#include "game/api/account_api.h"
#include "roster/decks/card_inventory.h"

namespace velmor::activities {

// The account's cards by id, in the order the game listed them.
using CardList = std::vector<std::pair<i64, DynValue>>;

// "info" or "warning", and the line.
using LevelledSink = std::function<void(std::string_view level, std::string_view line)>;

struct SocialActionContext {
  game::AccountApi& api;
  DynValue home;  // The visit's load reply.
  roster::CardCatalogue catalogue;
  DynValue vouchers = DynObject{};  // trainee_vouchers.json
  // Where the account's queue is saved, so that an action can leave a guard in its entry.
  accounts::AccountStateFile* states = nullptr;
  std::string slug;
  Clock& clock;
  ChaChaRandom& random;
  double pause_min = 0;  // Seconds between two requests.
  double pause_max = 0;
  LevelledSink log;
  std::function<bool()> stop_requested = [] { return false; };

  // Built from `home` on first use, then kept in step with every card reply.
  std::optional<CardList> cards;
  bool account_changed = false;
  bool cards_changed = false;
  // Whether a limit break sends one request per copy.
  bool limit_break_singly = false;
  // Trainee cards that joined the account, in the order they came.
  std::vector<i64> trainees_gained;
  // {"at", "kind", "label", "args", "ok", "message"}, one per action.
  DynArray results;
};

// `action` is the queued entry, {"kind", "args", ...}; a "label" of its own names it in the
// results, else its kind does.
void social_action_result(SocialActionContext& context, const DynValue& action, bool ok,
                          std::string message);

// Waits a random time between the context's two bounds.
void social_pause(SocialActionContext& context);

// (source or {}).get(key) of a reply's part, where a truthy source that is no object fails as
// dict.get does.
DynValue reply_member(const DynValue& source, std::string_view key);

// How actions read their arguments: (value or {}) as an object, where a truthy value that is no
// object fails as dict() does; and args[key], whose absence fails with the key in single quotes.
DynObject dict_copy_or_empty(const DynValue& value);
const DynValue& dict_get_required(const DynValue& args, std::string_view key);

// Whether the game answered that it is busy (208): the action waits for a later visit.
bool is_busy_error(const Error& error);

}  // namespace velmor::activities
