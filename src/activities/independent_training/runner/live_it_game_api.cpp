/*
 * Passes the session code's game operations on to the shared client, with added work for starts,
 * TP refills and skill purchases. A start runs the succession-point search, which reaches the game
 * through callbacks into the client and remembers its findings in the account progress record.
 * Starts and refills each hold the client for their whole length, and both tp_recover forms end in
 * one refill routine that differs by whether a drink budget is given. Missing values from the
 * client become defaults here, while failures leave as GameApiError.
 */
#include "activities/independent_training/runner/live_it_game_api.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/api/tp_refill.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

constexpr std::string_view kSearchInterrupted =
    "the succession-point search was interrupted before it finished";
// Thrown by refill when drinks are the only source, no budget was given and some TP is still
// lacking.
constexpr std::string_view kNoDrinksLeft =
    "Not enough TP drinks available and carat recovery is disabled.";
constexpr Logger kClientLog("client");
// The veto text that the client carries while the search has requests blocked.
constexpr std::string_view kSearchVeto = "the start was declined before sending";

// A copy in which a float that is not finite is null, as the game's JSON takes it.
DynValue value_copy_finite(const DynValue& value) {
  // The float test comes first, so as_number is dereferenced only for a value that has a number.
  // Containers are rebuilt member by member, which catches a bad float at any depth: {"skill_id":
  // 5, "level": NaN} becomes {"skill_id": 5, "level": null}.
  if (value.is_float() && !std::isfinite(*value.as_number())) return DynValue();
  if (value.is_array()) {
    DynArray items;
    for (const DynValue& item : value.items()) items.push_back(value_copy_finite(item));
    return items;
  }
  if (value.is_object()) {
    DynObject members;
    for (const auto& [key, member] : value.members()) members.set(key, value_copy_finite(member));
    return members;
  }
  return value;
}

}  // namespace

DynValue LiveItGameApi::status_load() { return client_.it_progress_load(); }
DynValue LiveItGameApi::load_index() { return client_.load(); }
DynValue LiveItGameApi::end() { return client_.it_end_request(); }
DynValue LiveItGameApi::check_progress_log() { return client_.check_progress_log(); }

DynValue LiveItGameApi::start_info(u64 scenario_id) {
  return client_.it_scenario_load(static_cast<i64>(scenario_id));
}

DynValue LiveItGameApi::friend_list() { return client_.friend_support_list(); }

void LiveItGameApi::select_scenario(u64 scenario_id) {
  client_.scenario_select(static_cast<i64>(scenario_id));
}

std::string LiveItGameApi::scenario_label() { return client_.session_variant_text(); }
DynValue LiveItGameApi::scenario_load() { return client_.load_career(); }
DynValue LiveItGameApi::factor_select(i64 current_turn) {
  return client_.factor_select(current_turn);
}

DynValue LiveItGameApi::finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) {
  return client_.finish_career(current_turn, is_force_delete, factor_lottery_id);
}

DynValue LiveItGameApi::trained_chara_list() { return client_.trained_chara_list(); }

// The caller always gets a number: the client's cost if it has one, otherwise the default.
i64 LiveItGameApi::effective_tp_cost() {
  return client_.it_tp_cost().value_or(game::kDefaultItTpCost);
}

i64 LiveItGameApi::published_tp_cost() {
  // Reads the derived cost rather than the one effective_tp_cost uses, with the same default when
  // there is none.
  return client_.it_tp_cost_derived().value_or(game::kDefaultItTpCost);
}

std::vector<i64> LiveItGameApi::tp_cost_candidates(i64 base_cost, bool boost) {
  return client_.it_tp_cost_candidates(base_cost, boost ? 1 : 0);
}

std::optional<i64> LiveItGameApi::learned_tp_cost() { return client_.it_tp_cost_learned(); }
std::optional<i64> LiveItGameApi::cached_current_tp() { return client_.it_current_tp(); }
void LiveItGameApi::learn_tp_cost(i64 cost) { client_.it_tp_cost_accept(cost); }
void LiveItGameApi::forget_learned_tp_cost() { client_.it_tp_cost_forget(); }

bool LiveItGameApi::parent_order_known(i64 first_parent, i64 second_parent) {
  return client_.it_pair_known(first_parent, second_parent);
}

DynValue LiveItGameApi::start(const DynValue& payload, const DynValue& start_info,
                              ItStartRequest& request) {
  // The memory and the sender live on this stack frame and refer to this object, so they must not
  // be kept beyond the call. What is learned outlasts them because it is written to the progress
  // record.
  AccountSuccessionMemory memory(client_.account_progress());
  // The search touches the client through these callbacks and through the *this passed below. The
  // resync drops the loaded reply, as it is called for its effect on the client. The veto set by
  // block_requests stays until unblock_requests clears it with nullopt.
  const SuccessionSender sender{
      .send_start = [this](const DynValue& common,
                           const DynValue& info) { return client_.it_start_send(common, info); },
      .resync = [this] { client_.load(); },
      .sleep = [this](double seconds) { clock_.sleep(seconds); },
      .block_requests = [this] { client_.veto_set(std::string(kSearchVeto)); },
      .unblock_requests = [this] { client_.veto_set(std::nullopt); },
      .interrupted =
          [] {
            // Throwing means control does not go back into the search at this point; the error
            // travels out through hold to the caller of start.
            throw GameApiError(GameApiError::Type::RuntimeError, std::string(kSearchInterrupted));
          }};
  // Declared outside the lambda because the callback given to hold hands back nothing itself.
  DynValue reply;
  // The client stays held for the whole correction, its waits included.
  client_.hold([&] {
    reply = it_succession_point_fix(sender, memory, client_.viewer_id(), std::nullopt, payload,
                                    start_info, request, *this);
  });
  return reply;
}

void LiveItGameApi::sign_in_again() { client_.relogin(); }

// Entries go out whole, apart from floats that are not finite. gain_skills uses the same endpoint
// but cuts each item down to an id and a level.
DynValue LiveItGameApi::buy_planned_skills(const DynValue& entries, i64 current_turn) {
  DynArray ready;
  for (const DynValue& entry : entries.items()) ready.push_back(value_copy_finite(entry));
  return client_.request(
      game::endpoint::kGainSkills,
      DynObject{{"gain_skill_info_array", std::move(ready)}, {"current_turn", current_turn}});
}

DynValue LiveItGameApi::gain_skills(const DynValue& items, i64 current_turn) {
  DynArray entries;
  std::vector<std::string> names;
  for (const DynValue& item : items.items()) {
    // The check runs while the list is being built, so one bad item stops the purchase before any
    // request is made.
    if (!item.is_object()) {
      throw GameApiError(GameApiError::Type::RuntimeError,
                         fmt::format("'{}' object has no attribute 'get'", item.type_name()));
    }
    // Presence decides, not the value: an item with a null "level" and a "skill_level" of 2 sends
    // null, and 1 is used only when both keys are absent.
    const DynValue& level = item.contains("level")         ? item["level"]
                            : item.contains("skill_level") ? item["skill_level"]
                                                           : DynValue(1);
    entries.push_back(DynObject{{"skill_id", value_copy_finite(item["skill_id"])},
                                {"level", value_copy_finite(level)}});
    // The label serves the log line alone: the name, else the skill id, else "None".
    const DynValue& name = item.contains("name") ? item["name"] : item["skill_id"];
    names.push_back(item.contains("name") || item.contains("skill_id") ? py_str(name) : "None");
  }
  // An empty list skips the log line, but the request below is still made.
  if (!names.empty()) kClientLog.info("--> BOT DECISION: Gaining Skills [ {} ]", join(names, ", "));
  return client_.request(
      game::endpoint::kGainSkills,
      DynObject{{"gain_skill_info_array", std::move(entries)}, {"current_turn", current_turn}});
}

i64 LiveItGameApi::signed_in_viewer_id() { return client_.viewer_id(); }
DynValue LiveItGameApi::cached_tp_info() { return client_.cached_tp_info(); }

// Drops the count of drinks used, so a shortfall of drinks shows itself only as the exception from
// refill.
void LiveItGameApi::tp_recover(i64 portions, const std::string& source) {
  refill(portions, source, std::nullopt);
}

i64 LiveItGameApi::tp_recover_budgeted(i64 portions, const std::string& source,
                                       i64 drinks_allowed) {
  // A negative allowance becomes 0, which is still a budget and not the same as nullopt: a
  // shortfall then raises no error, and the caller judges by the returned count.
  return refill(portions, source, std::max<i64>(drinks_allowed, 0));
}

i64 LiveItGameApi::refill(i64 portions, const std::string& source,
                          std::optional<i64> drinks_allowed) {
  i64 used = 0;
  // The whole refill holds the client, and each of its requests is paced as a person's doing.
  client_.hold([&] {
    // Checked before pacing is switched on, so a client that is not signed in leaves without any
    // change to it.
    if (!client_.viewer_id()) throw game::not_logged_in();
    client_.pacing_set(true);
    // Switches pacing off on every way out, the throw below included; otherwise later requests on
    // this client would stay paced.
    const ScopeExit unpaced([this] { client_.pacing_set(false); });
    // Portions are turned into TP here, and a negative count asks for 0 TP.
    const game::TpRefillOutcome outcome = game::tp_refill_send(
        client_, std::max<i64>(portions, 0) * game::kTpPerRefill, source, drinks_allowed);
    // The refill has already returned by now, so drinks it used before falling short stay used
    // even though the caller gets an error and no count.
    if (source == "items" && !drinks_allowed && outcome.shortfall >= 1) {
      throw GameApiError(GameApiError::Type::RuntimeError, std::string(kNoDrinksLeft));
    }
    // Adds up all kinds of drink, so two of one and one of another answer 3.
    for (const auto& [item, count] : outcome.items_used) used += count;
  });
  return used;
}

// Sums every kind of drink, counting an amount that is not an integer as 0. The result always
// holds a value, 0 when there are none.
std::optional<i64> LiveItGameApi::drink_stock() {
  i64 held = 0;
  for (const auto& [item, count] : game::tp_drink_counts(client_.resources())) {
    held += count.as_int().value_or(0);
  }
  return held;
}

DynValue LiveItGameApi::party_set(const DynValue& support_card_deck_array) {
  DynArray decks;
  // Anything but an array leaves the list empty, and the update is sent with that empty list.
  if (const DynArray* given = support_card_deck_array.as_array()) decks = *given;
  return client_.deck_update_request(std::move(decks));
}

DynValue LiveItGameApi::veteran_delete(const std::vector<i64>& trained_chara_ids) {
  return client_.veteran_delete(trained_chara_ids);
}

std::optional<i64> AccountSuccessionMemory::pair_offset(const SuccessionKey& key) {
  return progress_.pair_point(key);
}

std::optional<i64> AccountSuccessionMemory::account_offset(i64 viewer_id) {
  return progress_.account_offset(viewer_id);
}

i64 AccountSuccessionMemory::resume_index(const SuccessionKey& key) {
  // No stored position reads as 0, the same as a stored 0.
  return progress_.resume_index(key).value_or(0);
}

// Written twice: for this exact pair, and for the account named by the key's first element. The
// second lets account_offset answer for a pair that has no offset of its own yet.
void AccountSuccessionMemory::learn_offset(const SuccessionKey& key, i64 offset) {
  progress_.pair_point_set(key, offset);
  progress_.account_offset_set(std::get<0>(key), offset);
}

void AccountSuccessionMemory::store_resume(const SuccessionKey& key, i64 base, i64 tried) {
  progress_.resume_index_store(key, base, tried);
}

void AccountSuccessionMemory::clear_resume(const SuccessionKey& key) {
  progress_.resume_index_forget(key);
}

}  // namespace velmor::activities
