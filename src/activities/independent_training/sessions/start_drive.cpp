#include "activities/independent_training/sessions/start_drive.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "activities/independent_training/sessions/blocking_career.h"
#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "data/tables/support_cards.h"
#include "game/api/game_error.h"

namespace velmor::activities {

namespace {

using data::py_int_or_zero_opt;

// The game may refuse a start with this for a while after a banking.
constexpr double kRetryAfter501 = 60;
// A session that expired: the game no longer takes the session's requests.
constexpr i64 kExpiredCodes[] = {201, 217, 391, 394};
constexpr double kResignInGap = 1800;

i64 lenient(const DynValue& value) { return py_int_or_zero_opt(value).value_or(0); }

bool expired(const Error& error) {
  const auto code = it_error_code(error);
  return code && std::ranges::find(kExpiredCodes, *code) != std::end(kExpiredCodes);
}

ItStartResult not_started(ItStartState& state,
                          StartFailureKind kind = StartFailureKind::NotRefused) {
  state.facts.failure_kind = kind;
  state.facts.last_error_text.clear();
  return {};
}

class StartDrive {
 public:
  StartDrive(ItStartDriveEnv& env, ItSessionApi& api, const DynValue& selection,
             const ItStartOptions& options)
      : env_(env), state_(env.state), api_(api), selection_(selection), options_(options) {}

  ItStartResult run(const DynValue& last_setup) {
    state_.borrowed_card_slot->exchange(0);
    state_.facts.has_code = false;
    state_.blocked_message.clear();
    state_.facts.verdict_borrow_refusal = false;

    DynValue setup = rebuilt_setup(last_setup);
    if (!setup.truthy()) return no_usable_setup();
    if (options_.boost_dropped) setup = it_start_payload(setup);
    if (env_.start_blocker) {
      if (auto blocker = env_.start_blocker(); blocker && !blocker->empty()) {
        env_.log.announce(*blocker);
        return not_started(state_);
      }
    }
    if (auto problems = it_deck_problems(env_.game_data, setup, selection_); !problems.empty()) {
      const std::string message = fmt::format(
          "Not starting a career: {}. Change the deck, the pinned support card or the trainee on "
          "the account's Training tab - Dovrel will not search for a start the game always "
          "refuses.",
          fmt::join(problems, "; "));
      env_.log.announce(message);
      state_.facts.has_code = false;
      state_.blocked_message = message;
      return not_started(state_);
    }
    if (career_blocks()) return not_started(state_);

    DynValue party_reply;
    try {
      party_reply = api_.start_info(0);
    } catch (const Error& error) {
      const auto code = it_error_code(error);
      state_.facts.has_code = code.has_value();
      state_.facts.code = code.value_or(0);
      env_.log.say(fmt::format("pre_start failed: {}", error.what()));
      it_start_verdict(state_.facts, env_.verdict, &error);
      state_.facts.last_error_text = error.what();
      return {};
    }
    return run_stages(setup, party_reply);
  }

 private:
  DynValue rebuilt_setup(const DynValue& last_setup) {
    if (!env_.setup_builder) return last_setup;
    auto built = env_.setup_builder(api_, options_.boost_dropped);
    if (const auto* failure = std::get_if<std::string>(&built)) {
      env_.log.say(
          fmt::format("Could not rebuild the career setup ({}) - using the last one.", *failure));
      return last_setup;
    }
    auto& answer = std::get<ItBuiltSetup>(built);
    if (answer.setup && answer.setup->truthy()) {
      state_.last_setup_reason.reset();
      return *answer.setup;
    }
    if (answer.reason && !answer.reason->empty() && answer.reason != state_.last_setup_reason) {
      state_.last_setup_reason = answer.reason;
      env_.log.say(fmt::format("A new session can't be built right now: {}", *answer.reason));
    }
    return last_setup;
  }

  bool session_running() {
    return it_session_running([&] { return api_.status_load(); }, env_.end_context.clock_offset,
                              env_.clock);
  }

  ItStartResult no_usable_setup() {
    if (options_.collect_leftover && !state_.flags.leftover_collected && !session_running()) {
      state_.flags.leftover_collected = true;
      state_.flags.leftover_check = true;
      env_.end_context.leftover_check = true;
      const bool banked = it_session_end(env_.end_context, api_, selection_, true);
      env_.end_context.leftover_check = false;
      state_.flags.leftover_check = false;
      if (banked) {
        env_.log.say(
            "A leftover session was collected and banked. New sessions still need this account's "
            "Setup fixed.");
      }
    }
    env_.log.say(
        "No usable career setup for a NEW session - check this account's trainee, deck and parents "
        "on its Training tab, then press Start. Any session already running is still collected.");
    return not_started(state_);
  }

  // An unfinished career started by hand blocks every start until it is gone.
  bool career_blocks() {
    if (session_running()) return false;
    DynValue career;
    try {
      career = it_load_info(api_.load_index());
    } catch (const Error&) {
      return false;
    }
    const auto turn = py_int_or_zero_opt(career["turn"]);
    if (career.size() == 0 || !turn || *turn < 1 || *turn >= kItLastTurn) return false;
    state_.blocking_career = career;
    if (selection_["delete_blocking_career"].truthy() &&
        it_blocking_career_discard(env_.log, api_, state_.blocking_career)) {
      return false;
    }
    env_.log.announce(fmt::format(
        "There is an UNFINISHED career sitting on this account (turn {} of {}), and the game "
        "allows only one career at a time - so no Independent Training session can start until it "
        "is gone, no matter what start value is sent. Note this is NOT a paused IT session: an IT "
        "session resolves the whole career at once, so a career stopped part-way is one that was "
        "started BY HAND in the game. Open this account in the game and finish or quit that "
        "career, then Dovrel starts normally. Nothing is wrong with your trainee, deck, parents or "
        "start value, and Dovrel is not going to spend a search on it.",
        *turn, kItLastTurn));
    state_.facts.has_code = false;
    state_.blocked_by_career = true;
    return true;
  }

  ItStartResult run_stages(const DynValue& setup, const DynValue& party_reply) {
    const StartPlanQuestions questions{
        .published_tp_cost = [&]() -> std::optional<i64> { return api_.published_tp_cost(); },
        .effective_tp_cost = [&]() -> std::optional<i64> { return api_.effective_tp_cost(); },
        .tp_cost_candidates = [&](i64 base,
                                  bool boost) { return api_.tp_cost_candidates(base, boost); },
        .parent_order_known = [&](i64 first,
                                  i64 second) { return api_.parent_order_known(first, second); }};
    StartPlanFacts facts;
    facts.current_tp = api_.cached_current_tp();
    facts.refused_last_time = state_.refused_races;
    const ItStartPlan plan =
        it_start_request(env_.info, std::move(facts), questions, party_reply, selection_, setup);
    state_.first_tp_cost = plan.tp_costs.front();

    ItStartAttempt attempt;
    attempt.stop_check = options_.stop_check;
    if (env_.borrow_step) attempt.patch_step = env_.borrow_step(plan, selection_);
    ItStartPort port = start_port();
    ItStartStages stages{
        .port = port, .flags = state_.flags, .plan = plan, .attempt = attempt, .options = options_};
    StageResult result = it_start_stages_run(stages);
    it_attempt_codes_bank(state_.facts.start_answers, attempt.counters, attempt.answer_tally);
    if (auto* restart = std::get_if<StageRestart>(&result)) {
      return it_setup_rebuild(env_, api_, plan.payload, selection_, restart->options);
    }
    if (auto* answer = std::get_if<ItStartResult>(&result)) return *answer;
    return {};
  }

  ItStartPort start_port() {
    return {
        .refill_and_start =
            [&](const DynValue& payload, const DynValue& shape, ItStartRequest& request) {
              return api_.start(payload, shape, request);
            },
        .learned_tp_cost = [&] { return api_.learned_tp_cost(); },
        .forget_learned_tp_cost = [&] { api_.forget_learned_tp_cost(); },
        .session_running = [&] { return session_running(); },
        .session_end =
            [&](bool forced) { return it_session_end(env_.end_context, api_, selection_, forced); },
        .accepted =
            [&](const ItStartPlan& plan, const DynValue& shape, i64 tp_cost,
                const DynValue& reply) {
              if (env_.accepted) return env_.accepted(plan, shape, tp_cost, reply);
              api_.learn_tp_cost(tp_cost);
              const ItProgress progress =
                  it_progress_parse(reply, env_.end_context.clock_offset, env_.clock);
              return ItStartResult{.started = true, .seconds_left = progress.seconds_left};
            },
        .verdict =
            [&](const Error* error) {
              it_start_verdict(state_.facts, env_.verdict, error);
              return ItStartResult{};
            },
        .log = [&](const std::string& text) { env_.log.say(text); },
        .set_message =
            [&](const std::string& text) {
              if (env_.log.message) env_.log.message(text);
            }};
  }

  ItStartDriveEnv& env_;
  ItStartState& state_;
  ItSessionApi& api_;
  const DynValue& selection_;
  const ItStartOptions& options_;
};

}  // namespace

std::vector<std::string> it_deck_problems(const data::GameDataSnapshot& game_data,
                                          const DynValue& setup, const DynValue& selection) {
  const DynValue& chara = setup.is_object() ? setup["start_chara"] : DynValue::null();
  std::vector<i64> deck;
  for (const DynValue& id : chara["support_card_ids"].items()) deck.push_back(lenient(id));
  const data::DeckChoice choice{
      .trainee_card_id = lenient(chara["card_id"]),
      .deck = deck,
      .borrowed_card_id = selection.is_object() ? lenient(selection["friend_card_id"]) : 0,
      .scenario_id = lenient(chara["scenario_id"])};
  return data::deck_start_check(choice, game_data.support_card_charas);
}

ItStartResult it_setup_rebuild(ItStartDriveEnv& env, ItSessionApi& api, const DynValue& last_setup,
                               const DynValue& selection, const ItStartOptions& options) {
  return StartDrive(env, api, selection, options).run(last_setup);
}

ItStartResult it_start_after_bank(ItStartDriveEnv& env, ItSessionApi& api,
                                  const DynValue& last_setup, const DynValue& selection,
                                  const ItStartOptions& options) {
  ItStartFacts& facts = env.state.facts;
  facts.start_answers.clear();
  facts.failure_kind = StartFailureKind::None;
  facts.last_error_text.clear();
  env.state.first_tp_cost.reset();
  facts.retry_501_planned = false;

  ItStartResult result = it_setup_rebuild(env, api, last_setup, selection, options);
  if (result.started) return result;
  if (facts.retry_501_planned) {
    facts.retry_501_planned = false;
    facts.last_banked_at.reset();
    if (env.log.message) {
      env.log.message(fmt::format(
          "The game refused the start right after the bank (501) - trying again in {} s.",
          static_cast<i64>(kRetryAfter501)));
    }
    // The wait ends early on a stop, which the options' stop check tells.
    double waited = 0;
    while (waited < kRetryAfter501) {
      if (options.stop_check && options.stop_check()) return result;
      const double slice = std::min(5.0, kRetryAfter501 - waited);
      env.clock.sleep(slice);
      waited += slice;
    }
    facts.retry_501_done = true;
    ItStartResult retried = it_start_after_bank(env, api, last_setup, selection, options);
    facts.retry_501_done = false;
    return retried;
  }
  if (facts.banked_before_start) facts.last_banked_at.reset();
  if (auto tested = it_pinned_card_check(env, api, last_setup, selection, options)) return *tested;
  return result;
}

namespace {

// Whether an answer text is one of the succession-point search's answers.
bool search_answer(const std::string& text) {
  const DynValue number = DynValue(text);
  const auto code = try_int(number);
  return code && (*code == 102 || *code == 205 || *code == 213) && !text.empty() && text != "+" &&
         text != "-";
}

}  // namespace

std::string it_card_label(const data::GameDataSnapshot& game_data, i64 card_id) {
  const DynValue& card = game_data.support_list[std::to_string(card_id)];
  const DynValue& name = card.is_object() ? card["name"] : card;
  if (name.is_string() && !name.text().empty()) return fmt::format("{} ({})", name.text(), card_id);
  return fmt::format("card {}", card_id);
}

std::optional<ItStartResult> it_pinned_card_check(ItStartDriveEnv& env, ItSessionApi& api,
                                                  const DynValue& last_setup,
                                                  const DynValue& selection,
                                                  const ItStartOptions& options) {
  ItStartState& state = env.state;
  ItStartFacts& facts = state.facts;
  const i64 pinned = selection.is_object() ? lenient(selection["friend_card_id"]) : 0;
  const bool refused_by_search =
      facts.failure_kind == StartFailureKind::Refused && !facts.start_answers.empty() &&
      std::ranges::all_of(facts.start_answers,
                          [](const auto& answer) { return search_answer(answer.first); }) &&
      facts.has_code && (facts.code == 102 || facts.code == 205 || facts.code == 213);
  if (pinned == 0 || !state.card_test_enabled || state.excluded_borrow_card != 0 ||
      std::ranges::find(state.tested_cards, pinned) != state.tested_cards.end() ||
      (options.stop_check && options.stop_check()) || !refused_by_search) {
    return std::nullopt;
  }
  state.tested_cards.push_back(pinned);
  const std::string label = it_card_label(env.game_data, pinned);
  std::vector<std::string> answers;
  for (const auto& [text, count] : facts.start_answers)
    answers.push_back(fmt::format("{} x{}", text, count));
  env.log.say(
      fmt::format("Every start with the pinned borrowed support card {} was refused ({}). Trying "
                  "once with a different SSR at max limit break - same trainee, deck, parents and "
                  "Agenda - to see whether the game refuses that card for this setup.",
                  label, fmt::join(answers, ", ")));

  const ItStartFacts kept = facts;
  const std::optional<i64> kept_cost = state.first_tp_cost;
  state.excluded_borrow_card = pinned;
  state.flags.card_test_running = true;
  if (env.exclude_borrowed_card) env.exclude_borrowed_card(pinned);

  DynValue test_setup = last_setup;
  if (test_setup.is_object() && test_setup["start_chara"].is_object()) {
    test_setup.slot("start_chara")
        .set("friend_support_card_info", DynObject{{"viewer_id", 0}, {"support_card_id", 0}});
  }
  DynValue test_selection = selection;
  test_selection.set("friend_card_id", 0);
  test_selection.set("friend_viewer_id", 0);
  ItStartOptions test_options = options;
  test_options.collect_leftover = false;
  const ItStartResult result = it_setup_rebuild(env, api, test_setup, test_selection, test_options);

  state.flags.card_test_running = false;
  state.excluded_borrow_card = 0;
  if (env.exclude_borrowed_card) env.exclude_borrowed_card(std::nullopt);
  if (result.started) {
    env.log.announce(fmt::format(
        "The game accepted the start with a different borrowed support card, so it refuses {0} for "
        "this setup (this trainee and scenario) - not your parents, and not a game update. "
        "Borrowed support card {0} is set aside on this account: the game refused every start with "
        "it for this trainee and scenario, so Dovrel borrows a different SSR at max limit break "
        "instead. Pin another borrowed card in the account's Training settings; the mark clears "
        "after the next game update.",
        label));
    if (env.card_refusal_hook) {
      const DynValue& chara = last_setup["start_chara"];
      env.card_refusal_hook(DynObject{{"card", pinned},
                                      {"trainee", lenient(chara["card_id"])},
                                      {"scenario", lenient(chara["scenario_id"])}});
    }
    return result;
  }
  const ItStartFacts test = facts;
  facts.has_code = kept.has_code;
  facts.code = kept.code;
  facts.failure_kind = kept.failure_kind;
  facts.last_error_text = kept.last_error_text;
  facts.start_answers = kept.start_answers;
  facts.verdict_borrow_refusal = kept.verdict_borrow_refusal;
  state.first_tp_cost = kept_cost;
  if (test.failure_kind == StartFailureKind::CardNotOffered) {
    env.log.say(
        fmt::format("Could not test {}: no other SSR at max limit break is on offer right now, and "
                    "a weaker card is never borrowed - carrying on with the pinned card.",
                    label));
  } else if (test.failure_kind == StartFailureKind::Refused && test.has_code &&
             (test.code == 102 || test.code == 205 || test.code == 213)) {
    env.log.say(
        fmt::format("A different borrowed support card was refused too, so {} is not what is "
                    "holding the start.",
                    label));
  } else {
    env.log.say(
        fmt::format("The test start with a different borrowed support card did not get an answer "
                    "about {} - carrying on with the pinned card.",
                    label));
  }
  return std::nullopt;
}

bool it_resign_in(ItStartState& state, const ItSessionLog& log, const Clock& clock,
                  ItSessionApi& api) {
  if (state.expired_streak < 2) return false;
  const double now = clock.now();
  if (state.last_resign_in_at && now - *state.last_resign_in_at < kResignInGap) return false;
  state.last_resign_in_at = now;
  log.say(
      "The game session has been expired for a while (the account was opened somewhere else, or it "
      "idled out) - signing in again. If you are playing right now the game will offer to "
      "reconnect; Dovrel won't do this again for 30 minutes.");
  try {
    api.sign_in_again();
  } catch (const Error& error) {
    log.say(fmt::format("Could not sign in again ({}) - next attempt in 30 min.", error.what()));
    return false;
  }
  state.expired_streak = 0;
  log.say("Signed in - resuming Independent Training.");
  return true;
}

std::pair<DynValue, bool> it_status_probe(ItStartState& state, const ItSessionLog& log,
                                          const Clock& clock, ItSessionApi& api) {
  std::string failure;
  try {
    DynValue reply = api.status_load();
    state.expired_streak = 0;
    return {std::move(reply), true};
  } catch (const Error& error) {
    failure = error.what();
    if (!expired(error)) {
      state.expired_streak = 0;
    } else {
      ++state.expired_streak;
      if (it_resign_in(state, log, clock, api)) {
        try {
          return {api.status_load(), true};
        } catch (const Error& again) {
          failure = again.what();
        }
      }
    }
  }
  log.say(fmt::format("status failed: {}", failure));
  return {DynObject{}, false};
}

}  // namespace velmor::activities
