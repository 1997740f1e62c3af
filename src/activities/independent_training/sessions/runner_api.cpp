/*
 * Wraps the game calls of an Independent Training run and adds the runner's own rules around them.
 * Status, load and start-info calls may be answered from a queue of prepared answers; otherwise
 * they go to the inner API. The replies of a career's end, from the load before it to the skill
 * purchase, are gathered in a reply log shared under a lock, and a banked session takes a copy of
 * that set. Around a start, start_info sets the party and arms the TP refill, and start carries
 * the refill out before sending the request.
 */
#include "activities/independent_training/sessions/runner_api.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "activities/independent_training/sessions/banked_report.h"
#include "activities/independent_training/sessions/deck_array.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {

namespace {

using game::GameApiError;

constexpr i64 kTpPerPortion = 30;
// Where the current replies of a banking sit in ItReplyLog::current.
constexpr size_t kLoadReply = 0;
constexpr size_t kEndReply = 1;
constexpr size_t kCareerRead = 2;
constexpr size_t kFinishReply = 3;
constexpr size_t kPurchaseReply = 4;

constexpr i64 kFirstDrivableScenario = 1;
constexpr i64 kLastDrivableScenario = 5;

struct RefillSource {
  const char* source;
  const char* mode;
};
// Any rule other than 2 or 3 falls back to drinks, so an unknown higher value does not spend
// carats.
RefillSource refill_source(i64 allow_recover_tp) {
  if (allow_recover_tp == 2) return {"auto", "drinks, then carats"};
  if (allow_recover_tp == 3) return {"jewels", "carats"};
  return {"items", "drinks"};
}

// Error kinds outside this switch give nothing, which status_load stores as a failure without a
// code.
std::optional<i64> status_code(const Error& error) {
  if (const auto* game = dynamic_cast<const GameApiError*>(&error)) {
    switch (game->type()) {
      case GameApiError::Type::EdgeBlocked: return 403;
      case GameApiError::Type::ApiError:
      case GameApiError::Type::TransportRejected:
      case GameApiError::Type::AuthError: return game->code();
      default: break;
    }
  }
  return std::nullopt;
}

// The preset's allow_recover_tp as an integer above 0, or nothing when the refill is off.
std::optional<i64> refill_rule(const DynValue& preset) {
  if (!preset.is_object() || !preset["allow_recover_tp"].truthy()) return std::nullopt;
  const auto rule = try_int(preset["allow_recover_tp"]);
  if (!rule || *rule < 1) return std::nullopt;
  return rule;
}

// current_tp of the client's cached TP information: nothing when it doesn't read.
std::optional<i64> current_tp_of(const DynValue& tp) {
  if (!tp.is_object() || !tp.contains("current_tp")) return std::nullopt;
  const DynValue& current = tp["current_tp"];
  if (!current.truthy()) return 0;
  return current.as_int();
}

}  // namespace

// The current set is copied along with the banked data, because the next end() replaces it.
void ItReplyLog::push(const DynValue& banked_data) {
  std::lock_guard guard(lock);
  banked.push_back({banked_data, current});
}

std::vector<ItReplySet> ItReplyLog::take_banked() {
  std::lock_guard guard(lock);
  return std::exchange(banked, {});
}

ItRunnerApi::ItRunnerApi(ItGameApi& inner, std::shared_ptr<ItReplyLog> reply_log, ItSessionLog log,
                         ItStartGate start_gate)
    : ItSessionApiForward(inner),
      inner_(inner),
      reply_log_(std::move(reply_log)),
      log_(std::move(log)),
      start_gate_(std::move(start_gate)) {}

// Prepared answers hold only in the order they were queued. A call of another kind drops the whole
// queue, so no later call gets an answer meant for a different moment. An entry with neither reply
// nor error is used up, and the caller makes the real call.
std::optional<ItPreparedAnswer> ItRunnerApi::take_prepared(ItPreparedAnswer::Kind kind) {
  if (prepared_.empty()) return std::nullopt;
  if (prepared_.front().kind != kind) {
    prepared_.clear();
    return std::nullopt;
  }
  ItPreparedAnswer answer = std::move(prepared_.front());
  prepared_.pop_front();
  if (!answer.reply && !answer.error) return std::nullopt;
  return answer;
}

namespace {
DynValue answer_of(const ItPreparedAnswer& answer) {
  if (answer.error) {
    // Throwing through the GameApiError type keeps its type and code; throwing the base reference
    // would copy only the Error part, and status_code could no longer read them.
    if (const auto* game = dynamic_cast<const GameApiError*>(answer.error.get())) throw *game;
    throw *answer.error;
  }
  return *answer.reply;
}
}  // namespace

// A prepared error is thrown inside the try, so it is recorded just like a real one. The outer
// optional of the failure says that the call failed, the inner one whether there is a code.
DynValue ItRunnerApi::status_load() {
  std::optional<std::optional<i64>> failure;
  try {
    auto prepared = take_prepared(ItPreparedAnswer::Kind::Status);
    DynValue reply = prepared ? answer_of(*prepared) : inner_.status_load();
    std::lock_guard guard(reply_log_->lock);
    reply_log_->status_failure.reset();
    return reply;
  } catch (const Error& error) {
    std::lock_guard guard(reply_log_->lock);
    reply_log_->status_failure = status_code(error);
    throw;
  }
}

DynValue ItRunnerApi::load_index() {
  try {
    auto prepared = take_prepared(ItPreparedAnswer::Kind::Load);
    DynValue reply = prepared ? answer_of(*prepared) : inner_.load_index();
    // The reply is kept twice for different users: cached_load spares set_active_party a request,
    // and pending_load becomes the load reply of the set that the next end() opens.
    cached_load = reply;
    std::lock_guard guard(reply_log_->lock);
    reply_log_->pending_load = reply;
    return reply;
  } catch (const Error&) {
    std::lock_guard guard(reply_log_->lock);
    reply_log_->pending_load.reset();
    throw;
  }
}

DynValue ItRunnerApi::end() {
  std::optional<DynValue> reply;
  // The error is held back so that the log opens a new set even when the call fails; otherwise the
  // next replies would mix with those of the previous career.
  std::exception_ptr failure;
  try {
    reply = inner_.end();
  } catch (const Error&) {
    failure = std::current_exception();
  }
  {
    std::lock_guard guard(reply_log_->lock);
    std::optional<DynValue> load = std::exchange(reply_log_->pending_load, std::nullopt);
    // Taking pending_load empties it, so a load reply belongs to one set only. The slots for
    // career read, finish and purchase start empty.
    reply_log_->current = {std::move(load), reply, std::nullopt, std::nullopt, std::nullopt};
    reply_log_->closed = false;
  }
  if (failure) std::rethrow_exception(failure);

  // The grade letter goes into the answer, not into the logged copy.
  DynValue* data = reply->find("data");
  if (!data || !data->is_object() || data->size() == 0) return *reply;
  // The end_info may sit one level deeper, under data.data; when there is no inner object, the
  // outer data is searched.
  DynValue* inner = data->find("data");
  DynValue* target = inner && inner->is_object() ? inner : data;
  DynValue* end_info = target->find("end_info");
  if (!end_info || !end_info->is_object() || end_info->size() == 0) return *reply;
  DynValue* chara = end_info->find("chara_info");
  if (!chara || !chara->is_object() || chara->size() == 0) return *reply;
  chara->set("chara_grade", grade_label_of((*chara)["rank_score"]));
  return *reply;
}

DynValue ItRunnerApi::start_info(u64 scenario_id) {
  // A prepared answer skips the gate, the party and the arming of the refill. The cached load is
  // dropped too, so a later start doesn't choose its party from it.
  if (auto prepared = take_prepared(ItPreparedAnswer::Kind::StartInfo)) {
    cached_load.reset();
    return answer_of(*prepared);
  }
  // The gate comes first, so a refused start changes no party and sends no start request.
  if (start_gate_) {
    if (auto refusal = start_gate_(scenario_id)) {
      log_.say(*refusal);
      throw GameApiError(GameApiError::Type::RuntimeError, *refusal);
    }
  }
  set_active_party();
  if (held_start_payload) refill_armed_ = true;
  return inner_.start_info(scenario_id);
}

// Failures here are reported and not thrown, so the start goes ahead with whatever party is
// active. The cached load is used up by one call; without it a fresh one is requested.
void ItRunnerApi::set_active_party() {
  const auto say_failure = [&](std::string_view why) {
    log_.say(fmt::format("(could not set the active party before the start: {})", why));
  };
  std::optional<DynValue> load = std::exchange(cached_load, std::nullopt);
  if (!load) {
    try {
      load = inner_.load_index();
    } catch (const Error& error) {
      say_failure(error.what());
      return;
    }
  }
  const ItDeckChoice choice = it_deck_select(*load);
  if (const auto* failure = std::get_if<std::string>(&choice)) return say_failure(*failure);
  const auto* party = std::get_if<DynValue>(&choice);
  // Neither a failure text nor a party means that there is nothing to set.
  if (!party) return;
  try {
    inner_.party_set(*party);
  } catch (const Error& error) {
    say_failure(error.what());
  }
}

// Cards with the excluded id are removed from the reply, so the caller never sees them as a
// choice. If a level of the expected structure is missing, the reply is returned unchanged.
DynValue ItRunnerApi::friend_list() {
  DynValue reply = inner_.friend_list();
  if (!excluded_friend_card || !reply.is_object()) return reply;
  DynValue* cards = reply.find("data");
  if (cards) cards = cards->find("friend_support_card_data");
  if (cards) cards = cards->find("summary_user_info_array");
  if (!cards || !cards->is_array()) return reply;
  std::erase_if(*cards->as_array(), [&](const DynValue& card) {
    return data_int_or_zero(card["support_card_id"]) == *excluded_friend_card;
  });
  return reply;
}

i64 ItRunnerApi::data_int_or_zero(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error&) {
    return 0;
  }
}

// A scenario outside 1 to 5 is remembered and not passed on, which leaves the inner API on its
// earlier choice; guard_scenario then stops the career calls that check it. The notice appears
// once while the same scenario is selected repeatedly, and a drivable one lifts the block.
void ItRunnerApi::select_scenario(u64 scenario_id) {
  const i64 code = static_cast<i64>(scenario_id);
  if (code >= kFirstDrivableScenario && code <= kLastDrivableScenario) {
    unsupported_scenario_.reset();
    inner_.select_scenario(scenario_id);
    return;
  }
  if (unsupported_scenario_ != scenario_id) {
    log_.say(fmt::format(
        "A career in scenario {} is on this account, and this version of Velmor cannot drive that "
        "scenario - no career call was sent for it (it would have gone to another scenario's "
        "endpoint). Finish or delete it in the game, or update Velmor.",
        scenario_id));
  }
  unsupported_scenario_ = scenario_id;
}

void ItRunnerApi::guard_scenario() const {
  if (unsupported_scenario_) {
    throw GameApiError(
        GameApiError::Type::RuntimeError,
        fmt::format("scenario {} is not one this version of Velmor can drive - no career call sent",
                    *unsupported_scenario_));
  }
}

DynValue ItRunnerApi::scenario_load() {
  guard_scenario();
  std::optional<DynValue> reply;
  try {
    reply = inner_.scenario_load();
  } catch (const Error&) {
    std::lock_guard guard(reply_log_->lock);
    // Once a purchase has been tried the set is closed, so the slot keeps the career as read
    // before it. Until then a failed read clears the slot rather than leaving an older career
    // there.
    if (!reply_log_->closed) reply_log_->current[kCareerRead].reset();
    throw;
  }
  std::lock_guard guard(reply_log_->lock);
  if (!reply_log_->closed) reply_log_->current[kCareerRead] = reply;
  return *reply;
}

DynValue ItRunnerApi::factor_select(i64 current_turn) {
  guard_scenario();
  return inner_.factor_select(current_turn);
}

DynValue ItRunnerApi::finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) {
  guard_scenario();
  std::optional<DynValue> reply;
  try {
    reply = inner_.finish(current_turn, is_force_delete, factor_lottery_id);
  } catch (const Error&) {
    // A forced delete banks nothing for the log, so neither its reply nor its failure touches the
    // finish slot.
    if (!is_force_delete) {
      std::lock_guard guard(reply_log_->lock);
      reply_log_->current[kFinishReply].reset();
    }
    throw;
  }
  if (!is_force_delete) {
    std::lock_guard guard(reply_log_->lock);
    reply_log_->current[kFinishReply] = reply;
  }
  return *reply;
}

// A failed purchase passes nothing: the set still closes, but the reply of an earlier successful
// purchase stays. Among several successes the last one is kept.
void ItRunnerApi::keep_purchase_reply(const std::optional<DynValue>& reply) {
  std::lock_guard guard(reply_log_->lock);
  reply_log_->closed = true;
  if (reply) reply_log_->current[kPurchaseReply] = reply;
}

DynValue ItRunnerApi::buy_planned_skills(const DynValue& entries, i64 current_turn) {
  guard_scenario();
  try {
    DynValue reply = inner_.buy_planned_skills(entries, current_turn);
    keep_purchase_reply(reply);
    return reply;
  } catch (const Error&) {
    keep_purchase_reply(std::nullopt);
    throw;
  }
}

DynValue ItRunnerApi::gain_skills(const DynValue& items, i64 current_turn) {
  guard_scenario();
  try {
    DynValue reply = inner_.gain_skills(items, current_turn);
    keep_purchase_reply(reply);
    return reply;
  } catch (const Error&) {
    keep_purchase_reply(std::nullopt);
    throw;
  }
}

DynValue ItRunnerApi::start(const DynValue& payload, const DynValue& start_info,
                            ItStartRequest& request) {
  // The refill runs ahead of the before_start hook, so the hook is the last step before the
  // request.
  if (refill_armed_) refill_before_start(payload);
  if (before_start) before_start();
  DynValue reply;
  try {
    reply = inner_.start(payload, start_info, request);
  } catch (const Error& error) {
    // An error without a code is noted as a start that got no answer, which is different from a
    // refusal by the game.
    if (!it_error_code(error)) start_unanswered_ = true;
    throw;
  }
  last_start_ = std::array<DynValue, 3>{payload, start_info, reply};
  return reply;
}

// Returning early for enough TP, no rule or unreadable TP leaves the refill armed for a later
// start. It is disarmed just before an attempt, so a retry of the start doesn't refill again until
// start_info arms it anew.
void ItRunnerApi::refill_before_start(const DynValue& payload) {
  i64 need = payload.is_object() ? data_int_or_zero(payload["use_tp"]) : 0;
  if (!held_start_payload) {
    refill_armed_ = false;
    return;
  }
  // When TP has already proved short today, the payload's cost may be too low, so the larger of it
  // and the known cost counts.
  if (tp_short_today) {
    i64 known = 0;
    if (known_tp_cost) {
      known = static_cast<i64>(*known_tp_cost);
    } else if (auto held = inner_.published_tp_cost(); held > 0) {
      known = held;
    }
    need = std::max(need, known);
  }
  const auto rule = refill_rule(*held_start_payload);
  const auto current = current_tp_of(inner_.cached_tp_info());
  if (!rule || need == 0 || !current) return;
  if (*current >= need) return;

  // Rounds up to whole portions: with 100 needed and 20 present, (80 + 29) / 30 gives 3, where
  // plain division would give 2 and leave the start short.
  const i64 portions = (need - *current + kTpPerPortion - 1) / kTpPerPortion;
  const RefillSource way = refill_source(*rule);
  refill_armed_ = false;
  // The drink allowance applies to the auto source as well, since that may use drinks; only a
  // refill purely from carats goes without it.
  const bool budgeted = drink_allowance && std::string_view(way.source) != "jewels";
  const auto stock = [this] { return drink_stock ? drink_stock() : inner_.drink_stock(); };
  const std::optional<i64> stock_before = budgeted ? stock() : std::nullopt;
  try {
    if (budgeted) {
      // With an allowance of 5 and 3 already used, 2 are left; an overrun gives 0, not a negative
      // budget.
      const i64 left = std::max<i64>(static_cast<i64>(*drink_allowance) - drink_count_, 0);
      drink_count_ += std::max<i64>(inner_.tp_recover_budgeted(portions, way.source, left), 0);
    } else {
      inner_.tp_recover(portions, way.source);
    }
  } catch (const Error& error) {
    // Drinks a failed refill took still count against the run's limit.
    if (stock_before) {
      // The stock difference stands in for the count that the failed call never returned: 10
      // before and 8 after adds 2. A stock that rose or can't be read adds nothing.
      if (const auto stock_after = stock(); stock_after && *stock_after < *stock_before) {
        drink_count_ += *stock_before - *stock_after;
      }
    }
    log_.say(fmt::format("Could not restore TP ({}) - trying the start anyway.", error.what()));
    return;
  }
  const i64 now_tp = current_tp_of(inner_.cached_tp_info()).value_or(0);
  log_.say(fmt::format("Restored TP for the session: {} -> {} ({}).", *current, now_tp, way.mode));
}

}  // namespace velmor::activities
