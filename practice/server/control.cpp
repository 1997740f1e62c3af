/*
 * Carries out named commands on the running practice game and answers them in JSON. control parses
 * the body and hands it to run, which picks the handler by name; the handlers change the game's
 * state, its versions or its planned faults directly, or report on them. A name that run does not
 * know becomes a 404, and an Error thrown on the way becomes a 400 with its message.
 */
#include "practice/server/control.h"

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/time/date_time.h"
#include "practice/account/wallet.h"
#include "practice/chores/chores_calls.h"
#include "practice/game/call.h"
#include "practice/independent/idle_calls.h"
#include "practice/races/races_calls.h"
#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

// Replaces the planned faults.
void plan_faults(Faults& faults, const DynValue& plan) {
  // All rows are parsed before the old plan is cleared, so one bad row throws and leaves the old
  // plan in force.
  std::vector<Fault> planned;
  for (const DynValue& row : plan.items()) planned.push_back(Fault::from_json(row));
  faults.clear();
  for (Fault& fault : planned) faults.add(std::move(fault));
}

// A version that is missing or empty keeps its present value. The answer gives both as they now
// stand, so a caller can also use it to read them.
DynValue set_versions(game::ServiceConfig& config, const DynValue& versions) {
  if (versions["app_ver"].truthy()) config.app_ver = versions["app_ver"].text();
  if (versions["res_ver"].truthy()) config.res_ver = versions["res_ver"].text();
  return DynObject{{"app_ver", config.app_ver}, {"res_ver", config.res_ver}};
}

// Sets what `changes` names, and answers the account's home screen.
DynValue edit_account(Game& game, const DynValue& changes) {
  // Anything else would set nothing and still answer the home, as if it had.
  if (!changes.is_object()) throw value_error("the changes must be an object");
  // Without a viewer_id the edit goes to the default practice account.
  Account* account = find_in(game.state().accounts, changes.contains("viewer_id")
                                                        ? long_argument(changes, "viewer_id")
                                                        : kPracticeViewerId);
  if (!account) throw value_error("no such account");
  // Kept out of the table below because set_tp needs the current time along with the number.
  if (changes.contains("tp")) set_tp(*account, int_argument(changes, "tp"), game.now());
  // Pairs each key with a pointer to the member it sets. The first pair fixes the type for the
  // rest, so a new field must have the same type as free_carats.
  for (const auto& [key, field] : {std::pair{"free_carats", &Account::free_carats},
                                   {"paid_carats", &Account::paid_carats},
                                   {"veteran_capacity", &Account::veteran_capacity},
                                   {"follow_cap", &Account::follow_cap}}) {
    if (changes.contains(key)) account->*field = int_argument(changes, key);
  }
  if (changes.contains("followed")) {
    // The list given replaces the old one, it is not added to it, and an entry that is no integer
    // becomes 0.
    account->followed.clear();
    for (const DynValue& id : list_argument(changes, "followed")) {
      account->followed.push_back(id.as_int().value_or(0));
    }
  }
  if (changes.contains("withheld_lenders")) {
    account->withheld_lenders.clear();
    for (const DynValue& id : list_argument(changes, "withheld_lenders")) {
      account->withheld_lenders.push_back(id.as_int().value_or(0));
    }
  }
  if (changes.contains("veterans_kept")) {
    // Names the veterans that stay: an empty list removes them all, and an id the account lacks is
    // ignored.
    const std::vector<int> kept = ids_argument(changes, "veterans_kept");
    std::erase_if(account->veterans,
                  [&](const Veteran& veteran) { return !contains(kept, veteran.id); });
  }
  if (changes.contains("items")) {
    for (const auto& [id, count] : object_argument(changes, "items")) {
      // JSON keys are strings, so the item id has to be parsed. The number is the new count and
      // not an increase, and items not named keep theirs.
      account->items[static_cast<int>(py_int_parse(id))] = int_argument(changes["items"], id);
    }
  }
  chores_edit(*account, changes, game.now());
  races_edit(*account, changes, game.now());
  social_edit(game.state(), *account, changes, game.now());
  // Loaded after all the edits, so that the answer already shows them.
  return game.call(account->viewer_id, "load", DynObject{}).data;
}

// Who lends which card, for a test to pick lenders by.
DynValue lender_table(const Game& game) {
  DynArray rows;
  for (const Lender& lender : game.lenders()) {
    rows.push_back(DynObject{{"viewer_id", lender.viewer_id},
                             {"support_card_id", lender.support_card_id},
                             {"limit_break", lender.limit_break}});
  }
  return rows;
}

// Commands with an answer of their own return at once. Those that only act fall through to the
// empty object at the end, and nullopt means that no command has this name.
std::optional<DynValue> run(Backstage& backstage, std::string_view command, const DynValue& body) {
  if (command == "ledger") return backstage.game.ledger().to_json();
  if (command == "account") return edit_account(backstage.game, body);
  if (command == "versions") return set_versions(backstage.config, body);
  if (command == "lenders") return lender_table(backstage.game);
  if (command == "webhook_ledger") return backstage.webhooks.ledger();
  if (command == "release") return backstage.releases.stage(body);
  if (command == "release_ledger") return backstage.releases.ledger();
  if (command == "webhooks") {
    backstage.webhooks.hooks_set(body);
    return DynObject{};
  }
  if (command == "idle") {
    return idle_control(backstage.game, body["viewer_id"].as_int().value_or(kPracticeViewerId),
                        body);
  }
  if (command == "clock") {
    const i64 now = backstage.game.now();
    return DynObject{{"now", now}, {"game_day", game_day_of(static_cast<double>(now))}};
  }
  if (command == "faults") {
    plan_faults(backstage.faults, body);
  } else if (command == "end_sessions") {
    // The devices keep their keys, so a client only has to start a new session.
    backstage.gate.end_sessions();
  } else if (command == "kill_keys") {
    // Forgets the devices altogether, so the gate answers their next call with kDeadAuthKey until
    // they sign up again.
    backstage.game.state().devices.clear();
  } else {
    return std::nullopt;
  }
  return DynObject{};
}

HttpAnswer json_answer(int status, const DynValue& document) {
  return {.status = status,
          .headers = {{"Content-Type", "application/json"}},
          .body = json_dumps(document)};
}

}  // namespace

HttpAnswer control(Backstage& backstage, std::string_view command, std::string_view body) {
  try {
    // The body is parsed before the command is looked up, so a malformed one is a 400 even under
    // an unknown name. An empty body stands for a null document.
    const auto result = run(backstage, command, body.empty() ? DynValue() : json_loads_value(body));
    return result ? json_answer(200, *result)
                  : json_answer(404, DynObject{{"detail", "Not Found"}});
  } catch (const Error& error) {
    return json_answer(400, DynObject{{"detail", error.message()}});
  }
}

}  // namespace velmor::practice
